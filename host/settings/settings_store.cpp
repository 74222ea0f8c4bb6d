#include "host/settings/settings_store.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <utility>
#include <vector>

#include <windows.h>

#include "host/settings/settings_json.h"
#include "platform/atomic_files.h"
#include "platform/guarded_files.h"

namespace zorv::host {
namespace {

constexpr std::uint64_t kMaxFileBytes = 1'048'576;
constexpr std::size_t kBackupsKept = 5;
constexpr std::size_t kMaxFolderEntries = 256;
constexpr wchar_t kBackupInfix[] = L".corrupt.";

// The oldest possible when it cannot be read.
std::uint64_t LastWriteTime(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
  return std::uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32 | data.ftLastWriteTime.dwLowDateTime;
}

void PruneCorruptSettingsBackups(const std::filesystem::path& settings_path) {
  const auto files = platform::ListFilesInFolder(settings_path.parent_path(), kMaxFolderEntries);
  if (!files) return;
  const std::wstring prefix = settings_path.filename().native() + kBackupInfix;
  std::vector<std::pair<std::uint64_t, std::wstring>> backups;
  for (const std::wstring& file : *files) {
    if (std::filesystem::path(file).filename().native().starts_with(prefix)) {
      backups.emplace_back(LastWriteTime(file), file);
    }
  }
  std::ranges::sort(backups, std::greater{});
  for (std::size_t i = kBackupsKept; i < backups.size(); ++i) platform::DeleteRegularFile(backups[i].second);
}

void MoveAside(const std::wstring& path) {
  using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
  const auto now = std::chrono::duration_cast<Ticks>(std::chrono::system_clock::now().time_since_epoch());
  platform::RenameFileInFolder(path, path + kBackupInfix + std::to_wstring(now.count()));
  PruneCorruptSettingsBackups(path);
}

// True when there was something to rename.
bool RenameOldKeys(AppSettings& settings) {
  const std::string* value = settings.FindUiString(ui::kOldSmoothProcessCpu);
  if (!value) return false;
  settings.uiStrings.emplace(ui::kSmoothProcessCpu.key, *value);
  settings.RemoveUiString(ui::kOldSmoothProcessCpu);
  return true;
}

}  // namespace

std::wstring SettingsFilePath() { return platform::LocalAppDataPath(L"ZORV\\Ruru Zezidov\\settings.json"); }

SettingsStore::SettingsStore(std::wstring path) : path_(std::move(path)) {
  try {
    LoadSettings();
  } catch (const std::exception&) {
    stored_ = {};  // the program must start, whatever is in the file
  }
  in_force_ = announced_ = stored_;
}

void SettingsStore::LoadSettings() {
  if (path_.empty()) return;
  const platform::ReadFileResult file = platform::ReadWholeFile(path_, kMaxFileBytes);
  if (file.status != platform::ReadFileStatus::kOk) return;

  SettingsReadResult read = ReadSettings(file.bytes);
  stored_ = std::move(read.settings);
  if (read.status == SettingsReadStatus::kCorrupt) MoveAside(path_);
  if (RenameOldKeys(stored_) || read.status == SettingsReadStatus::kRewrite) SaveSettings();
}

// A failure is not worth interrupting the user for: the next save tries again.
void SettingsStore::SaveSettings() const {
  if (!path_.empty()) platform::WriteFileAtomically(path_, WriteSettings(stored_));
}

void SettingsStore::Change(const Edit& edit) {
  if (stores_changes_) {
    edit(stored_);
    SaveSettings();
  }
  Override(edit);
}

void SettingsStore::SetFlag(const UiFlag& flag, bool value) {
  Change([&](AppSettings& settings) { settings.SetUiFlag(flag, value); });
}

void SettingsStore::Override(const Edit& edit) {
  edit(in_force_);
  Announce();
}

void SettingsStore::OnChange(Observer observer) { observers_.push_back(std::move(observer)); }

void SettingsStore::Announce() {
  if (std::exchange(announcing_, true)) return;
  try {
    while (announced_ != in_force_) {
      const AppSettings before = std::exchange(announced_, in_force_);
      for (std::size_t i = 0, count = observers_.size(); i < count; ++i) observers_[i](before, announced_);
    }
  } catch (...) {
    announcing_ = false;
    throw;
  }
  announcing_ = false;
}

}  // namespace zorv::host
