/*
 * Swaps the program's folder for a fresh one with default settings, and swaps it back on
 * destruction. A named mutex held in between keeps other test programs out; it belongs to the
 * thread, so the same thread must destroy the object.
 */
#include "tests/support/program/program_profile.h"

#include <stdexcept>

#include "host/settings/settings_json.h"
#include "host/settings/settings_store.h"
#include "platform/guarded_files.h"
#include "tests/support/temporary_folder.h"

namespace zorv::tests {

namespace fs = std::filesystem;

ProgramProfile::ProgramProfile()
    : turn_(CreateMutexW(nullptr, FALSE, L"Local\\ZORV.Tests.Profile")),
      folder_(platform::LocalAppDataPath(L"ZORV")),
      put_aside_(folder_.native() + L".before-tests") {
  // A mutex abandoned by a killed test still counts as obtained; only WAIT_FAILED is refused.
  if (folder_.empty() || WaitForSingleObject(turn_.Get(), INFINITE) == WAIT_FAILED) {
    throw std::runtime_error("the program's folder cannot be had");
  }
  // After a test that was killed, the user's files are aside already and the folder holds that test's.
  if (!fs::exists(put_aside_)) {
    // Gives the rename something to move when the program has never run.
    fs::create_directories(folder_);
    fs::rename(folder_, put_aside_);
  }
  fs::remove_all(folder_);
  Save(Defaults());
}

ProgramProfile::~ProgramProfile() {
  std::error_code error;
  fs::remove_all(folder_, error);
  // Only once the test's folder is gone; otherwise the files stay aside for the next constructor
  // to find.
  if (!error) fs::rename(put_aside_, folder_, error);
  ReleaseMutex(turn_.Get());
}

fs::path ProgramProfile::SettingsFile() const { return host::SettingsFilePath(); }

void ProgramProfile::Save(const host::AppSettings& settings) const {
  WriteBytes(SettingsFile(), host::WriteSettings(settings));
}

host::AppSettings ProgramProfile::Saved() const { return host::ReadSettings(ReadBytes(SettingsFile())).settings; }

host::AppSettings ProgramProfile::Defaults() { return {.checkForUpdatesOnStart = false}; }

}  // namespace zorv::tests
