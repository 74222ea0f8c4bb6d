/*
 * Finds the journal's path among the arguments and turns a journal's text back into a summary. The
 * line forms must match those that StartupJournal writes.
 */
#include <algorithm>

#include "providers/windows/startup_journal.h"

namespace zorv::providers {

std::optional<std::wstring> ParseStartupJournalOption(std::span<const std::wstring> arguments,
                                                      const std::wstring& default_path) {
  constexpr std::wstring_view kOption = L"--startup-journal";
  constexpr std::wstring_view kOptionWithPath = L"--startup-journal=";
  std::optional<std::wstring> path;
  for (const std::wstring& argument : arguments) {
    if (argument == kOption) {
      path = default_path;
    } else if (argument.starts_with(kOptionWithPath) && argument.size() > kOptionWithPath.size()) {
      path = argument.substr(kOptionWithPath.size());
    }
  }
  return path;
}

StartupJournalSummary ParseStartupJournal(std::string_view text) {
  constexpr std::string_view kStart = "start ", kPhase = "phase ";
  StartupJournalSummary summary;
  while (!text.empty()) {
    std::string_view line = text.substr(0, text.find('\n'));
    // The last line may lack its newline: for a final "phase a", 8 would be removed from 7
    // characters, so the smaller number is taken.
    text.remove_prefix(std::min(line.size() + 1, text.size()));
    // On a blank line the search finds nothing, and adding 1 wraps npos to 0, which gives an empty
    // line.
    line = line.substr(0, line.find_last_not_of("\r ") + 1);

    // A new start wipes what an earlier run left in the summary.
    if (line.starts_with(kStart)) summary = {.started = true, .startText = std::string(line.substr(kStart.size()))};
    if (!summary.started) continue;
    if (line.starts_with(kPhase)) summary.lastPhase = line.substr(kPhase.size());
    if (line == "first-collection complete") summary.firstCollectionComplete = true;
    if (line == "exit clean") summary.exitedCleanly = true;
  }
  return summary;
}

}  // namespace zorv::providers
