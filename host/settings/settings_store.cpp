#include "host/settings/settings_store.h"

#include <utility>

#include "host/settings/settings_json.h"
#include "platform/atomic_files.h"
#include "platform/corrupt_files.h"
#include "platform/guarded_files.h"

namespace zorv::host {
namespace {

// True when there was something to rename.
bool RenameOldKeys(AppSettings& settings) {
  const std::string* value = settings.FindUiString(ui::kOldSmoothProcessCpu);
  if (!value) return false;
  settings.uiStrings.emplace(ui::kSmoothProcessCpu.key, *value);
  settings.RemoveUiString(ui::kOldSmoothProcessCpu);
  return true;
}

// A file that is there but that the run could not use is kept aside, or if that fails left alone.
std::optional<SaveRefusal> MakeWayForSaving(const std::wstring& path, platform::ReadFileStatus status, bool used) {
  using enum platform::ReadFileStatus;
  if (status == kReadError) return SaveRefusal::kUnreadable;
  if ((status != kOk && status != kTooLarge) || used) return std::nullopt;  // an unsafe one is refused by the writer
  if (platform::MoveCorruptFileAside(path)) return std::nullopt;
  return SaveRefusal::kNotMovedAside;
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
  std::optional<SettingsReadResult> read = ReadStoredSettings();
  if (!read) return;
  stored_ = std::move(read->settings);
  if (read->status == SettingsReadStatus::kRewrite) SaveSettings();
}

std::optional<SettingsReadResult> SettingsStore::ReadStoredSettings() {
  const platform::ReadFileResult file = platform::ReadWholeFile(path_, kMaxSettingsFileBytes);
  std::optional<SettingsReadResult> read;
  if (file.status == platform::ReadFileStatus::kOk) read = ReadSettings(file.bytes);
  if (read && read->status == SettingsReadStatus::kCorrupt) read.reset();
  refusal_ = MakeWayForSaving(path_, file.status, read.has_value());
  if (read && RenameOldKeys(read->settings)) read->status = SettingsReadStatus::kRewrite;
  return read;
}

// A failed write is not worth interrupting the user for: the next save tries again. A file in the way is, since
// nothing the user changes would be kept.
void SettingsStore::SaveSettings() {
  if (path_.empty()) return;
  const std::optional<std::string> text = refusal_ ? TakeStoredSettings() : WriteSettings(stored_);
  if (text) {
    platform::WriteFileAtomically(path_, *text);
  } else if (on_refused_ && told_.insert(*refusal_).second) {
    on_refused_(*refusal_);
  }
}

// A file that could not be read before holds the user's own settings once it can be, unless it is corrupt. It is
// never written over with less than it holds.
std::optional<std::string> SettingsStore::TakeStoredSettings() {
  std::optional<SettingsReadResult> read = ReadStoredSettings();
  if (refusal_) return std::nullopt;
  if (read) {
    AppSettings taken = std::move(read->settings);
    std::optional<std::string> text;
    try {
      for (const Edit& edit : edits_while_refused_) edit(taken);
      text = WriteWholeSettings(taken);
    } catch (const std::exception&) {
      // A record that could not be built is not written either.
    }
    if (!text) {
      refusal_ = SaveRefusal::kNoRoom;
      return std::nullopt;
    }
    stored_ = std::move(taken);
  }
  edits_while_refused_.clear();
  return WriteSettings(stored_);
}

void SettingsStore::Change(const Edit& edit) {
  if (stores_changes_) {
    edit(stored_);
    if (refusal_) edits_while_refused_.push_back(edit);
    SaveSettings();
  }
  Override(edit);
}

void SettingsStore::SetFlag(const UiFlag& flag, bool value) {
  Change([flag, value](AppSettings& settings) { settings.SetUiFlag(flag, value); });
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
