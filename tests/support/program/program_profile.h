// The program keeps its files in one fixed folder of the user's. While one of these lives, that folder is empty and
// the test's alone: other test programs wait their turn, and what was in it is put back afterwards.
#pragma once

#include <filesystem>
#include <string_view>

#include "host/settings/app_settings.h"
#include "platform/owned.h"

namespace zorv::tests {

class ProgramProfile {
 public:
  ProgramProfile();
  ProgramProfile(const ProgramProfile&) = delete;
  ProgramProfile& operator=(const ProgramProfile&) = delete;
  ~ProgramProfile();

  const std::filesystem::path& Folder() const { return folder_; }
  std::filesystem::path SettingsFile() const;

  // It starts with Defaults() saved.
  void Save(const host::AppSettings& settings) const;
  host::AppSettings Saved() const;
  // The program's own, but without the update check, which would leave the machine.
  static host::AppSettings Defaults();

 private:
  platform::OwnedHandle turn_;
  std::filesystem::path folder_;
  std::filesystem::path put_aside_;
};

}  // namespace zorv::tests
