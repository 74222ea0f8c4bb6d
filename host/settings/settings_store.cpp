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
  const platform::ReadFileResult file = platform::ReadWholeFile(path_, kMaxFileBytes);
  std::optional<SettingsReadStatus> read_status;
  if (file.status == platform::ReadFileStatus::kOk) {
    SettingsReadResult read = ReadSettings(file.bytes);
    stored_ = std::move(read.settings);
    read_status = read.status;
  }
  const bool used = read_status && *read_status != SettingsReadStatus::kCorrupt;
  refusal_ = MakeWayForSaving(path_, file.status, used);
  if (used && (RenameOldKeys(stored_) || read_status == SettingsReadStatus::kRewrite)) SaveSettings();
}

// A failed write is not worth interrupting the user for: the next save tries again. A file in the way is, since
// nothing the user changes would be kept.
void SettingsStore::SaveSettings() {
  if (path_.empty()) return;
  // This run's record never came from a file that is now there, so it is kept aside even when it can be read.
  if (refusal_) refusal_ = MakeWayForSaving(path_, platform::ReadWholeFile(path_, kMaxFileBytes).status, false);
  if (!refusal_) {
    platform::WriteFileAtomically(path_, WriteSettings(stored_));
  } else if (on_refused_ && !std::exchange(told_of_refusal_, true)) {
    on_refused_(*refusal_);
  }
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
