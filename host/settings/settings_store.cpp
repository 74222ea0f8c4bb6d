#include "host/settings/settings_store.h"

#include <utility>

#include "host/settings/settings_json.h"
#include "platform/atomic_files.h"
#include "platform/corrupt_files.h"
#include "platform/guarded_files.h"

namespace zorv::host {
namespace {

constexpr std::uint64_t kMaxFileBytes = 1'048'576;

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
  using enum platform::ReadFileStatus;
  const platform::ReadFileResult file = platform::ReadWholeFile(path_, kMaxFileBytes);
  // A file that is there but could not be used is never replaced by the defaults: it is kept aside, or if that
  // fails left alone for this run. An unsafe one is refused by the writer anyway.
  if (file.status == kTooLarge || file.status == kReadError) {
    saves_ = file.status == kTooLarge && platform::MoveCorruptFileAside(path_);
  }
  if (file.status != kOk) return;

  SettingsReadResult read = ReadSettings(file.bytes);
  stored_ = std::move(read.settings);
  if (read.status == SettingsReadStatus::kCorrupt) saves_ = platform::MoveCorruptFileAside(path_);
  if (RenameOldKeys(stored_) || read.status == SettingsReadStatus::kRewrite) SaveSettings();
}

// A failure is not worth interrupting the user for: the next save tries again.
void SettingsStore::SaveSettings() const {
  if (!path_.empty() && saves_) platform::WriteFileAtomically(path_, WriteSettings(stored_));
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
