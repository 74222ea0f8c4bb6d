#include "host/app/run_journal.h"

#include <windows.h>

#include <filesystem>
#include <fstream>

#include "core/build_info.h"
#include "core/model/printf.h"

namespace zorv::host {
namespace {

constexpr std::streamsize kLargestJournal = 64 * 1024;

// The user may name any path, so this does not go through the guarded reader.
std::string ReadJournal(const std::filesystem::path& path) {
  std::string text(kLargestJournal, '\0');
  std::ifstream file(path, std::ios::binary);
  text.resize(file.read(text.data(), kLargestJournal).gcount());
  return text;
}

std::string StartText() {
  SYSTEMTIME now;
  GetSystemTime(&now);
  return core::Printf("%04u-%02u-%02uT%02u:%02u:%02uZ ZORV ", now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute,
                      now.wSecond)
      .append(core::kVersion);
}

}  // namespace

std::optional<providers::StartupJournalSummary> BeginStartupJournal(std::span<const std::wstring> arguments,
                                                                    const std::wstring& settings_path) {
  std::filesystem::path default_path = settings_path;
  if (!default_path.empty()) default_path.replace_filename(L"startup-journal.txt");
  const std::filesystem::path path = providers::ParseStartupJournalOption(arguments, default_path).value_or(L"");
  if (path.empty()) return std::nullopt;

  std::error_code ignored;  // a journal that cannot be made is simply not written
  std::filesystem::create_directories(path.parent_path(), ignored);
  const providers::StartupJournalSummary previous = providers::ParseStartupJournal(ReadJournal(path));
  providers::StartupJournal::Open(path, StartText());
  return previous.started ? std::optional(previous) : std::nullopt;
}

}  // namespace zorv::host
