// Records how far a run got, so that the next one can tell where it hung. The user-interface thread opens and closes
// the one journal of the process; the first sampling pass writes its phases in between.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zorv::providers {

// The path that "--startup-journal" or "--startup-journal=PATH" asks for; the last one wins.
std::optional<std::wstring> ParseStartupJournalOption(std::span<const std::wstring> arguments,
                                                      const std::wstring& default_path);

struct StartupJournalSummary {
  bool started = false;
  std::string startText;
  std::string lastPhase;  // the last that ended
  bool firstCollectionComplete = false;
  bool exitedCleanly = false;

  bool operator==(const StartupJournalSummary&) const = default;
};

// Reports on the last run in the text.
StartupJournalSummary ParseStartupJournal(std::string_view text);

// Each line is written through to the disk. While no journal is open, and after a failed write, nothing is written.
class StartupJournal {
 public:
  // Replaces the file, so read the previous run's journal first.
  static void Open(const std::wstring& path, std::string_view start_text);
  static void WritePhase(std::string_view name);
  static void WriteFirstCollectionComplete();
  // Also closes the journal.
  static void WriteExitClean();
};

}  // namespace zorv::providers
