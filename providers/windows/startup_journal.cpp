/*
 * Writes the journal line by line to one file that the whole process shares. The public methods
 * take the mutex, because two threads write, and then leave the writing to WriteJournalLine.
 */
#include "providers/windows/startup_journal.h"

#include <windows.h>

#include <mutex>

#include "platform/owned.h"

namespace zorv::providers {
namespace {

std::mutex journal_mutex;
platform::OwnedHandle journal_file;

// The caller holds the mutex.
void WriteJournalLine(std::string line) {
  if (!journal_file) return;
  line += '\n';
  DWORD written = 0;
  if (!WriteFile(journal_file.Get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr)) {
    // Closing after a failed write ends the journal there, so it never has a gap with later phases
    // after it.
    journal_file.Reset();
  }
}

}  // namespace

void StartupJournal::Open(const std::wstring& path, std::string_view start_text) {
  if (path.empty()) return;
  const std::scoped_lock lock(journal_mutex);
  journal_file.Reset();  // It may be the same file, which cannot be open for writing twice.
  // Others may read the file while the run goes on, but not write to it.
  journal_file.Reset(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH, nullptr));
  WriteJournalLine("start " + std::string(start_text));
}

void StartupJournal::WritePhase(std::string_view name) {
  const std::scoped_lock lock(journal_mutex);
  WriteJournalLine("phase " + std::string(name));
}

void StartupJournal::WriteFirstCollectionComplete() {
  const std::scoped_lock lock(journal_mutex);
  WriteJournalLine("first-collection complete");
}

void StartupJournal::WriteExitClean() {
  const std::scoped_lock lock(journal_mutex);
  WriteJournalLine("exit clean");
  // Lines that come later are dropped, which keeps the clean exit last.
  journal_file.Reset();
}

}  // namespace zorv::providers
