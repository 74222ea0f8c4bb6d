#include "host/settings/settings_store.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <utility>

#include "platform/atomic_files.h"
#include "platform/corrupt_files.h"
#include "platform/environment.h"
#include "platform/guarded_files.h"

namespace zorv::host {
namespace {

constexpr wchar_t kSettingsFile[] = L"ZORV\\Ruru Zezidov\\settings.json";

// True when there was something to rename.
bool RenameOldKeys(AppSettings& settings) {
  const std::string* value = settings.FindUiString(ui::kOldSmoothProcessCpu);
  if (!value) return false;
  settings.uiStrings.emplace(ui::kSmoothProcessCpu.key, *value);
  settings.RemoveUiString(ui::kOldSmoothProcessCpu);
  return true;
}

}  // namespace

std::wstring SettingsFilePath() { return platform::LocalAppDataPath(kSettingsFile); }

std::wstring SettingsFilePathToTry() {
  std::wstring path = SettingsFilePath();
  if (!path.empty()) return path;
  const std::wstring base = platform::KnownFolder(FOLDERID_LocalAppData, KF_FLAG_DONT_VERIFY);
  return base.empty() ? base : platform::JoinPath(base, kSettingsFile);
}

// What a read finds at the path.
struct SettingsStore::StoredFile {
  std::optional<SettingsReadResult> read;  // when the file holds a record that can be used
  bool inTheWay = false;                   // it could not be read, nor moved aside
};

SettingsStore::SettingsStore(std::wstring path, Reader read) : path_(std::move(path)), read_(std::move(read)) {
  try {
    LoadSettings();
  } catch (const std::exception&) {
    // The program must start, whatever is in the file; and the file stays as it is until the run can take it.
    stored_ = {};
    file_taken_ = false;
    if (!path_.empty()) refusal_ = SaveRefusal::kUnreadable;
  }
  in_force_ = announced_ = stored_;
}

void SettingsStore::LoadSettings() {
  if (path_.empty()) return;
  StoredFile found = ReadStoredSettings();
  file_taken_ = !found.inTheWay;
  if (!found.read) return;
  stored_ = std::move(found.read->settings);
  if (found.read->status == SettingsReadStatus::kRewrite) SaveSettings();
}

// A file that is there but that the run cannot use is kept aside, or if that fails left alone.
SettingsStore::StoredFile SettingsStore::ReadStoredSettings() {
  using enum platform::ReadFileStatus;
  refusal_.reset();
  StoredFile found;
  const platform::ReadFileResult file = platform::ReadWholeFile(path_, kMaxSettingsFileBytes);
  bool readable = file.status == kOk;
  if (readable) {
    try {
      found.read = read_(file.bytes);
    } catch (const std::exception&) {
      readable = false;
    }
  }
  if (file.status == kNotFound) return found;
  if (!readable && file.status != kTooLarge) {
    // A file whose record the run holds is tried again at the next save; one that it never read is in the way.
    found.inTheWay = true;
    if (!file_taken_) refusal_ = SaveRefusal::kUnreadable;
    return found;
  }
  if (found.read && found.read->status == SettingsReadStatus::kCorrupt) found.read.reset();
  if (!found.read && !platform::MoveCorruptFileAside(path_)) {
    found.inTheWay = true;
    refusal_ = SaveRefusal::kNotMovedAside;
  }
  if (found.read && RenameOldKeys(found.read->settings)) found.read->status = SettingsReadStatus::kRewrite;
  return found;
}

// A failed write is not worth interrupting the user for: the next save tries again. A file in the way is, since
// nothing the user changes would be kept.
void SettingsStore::SaveSettings() {
  if (path_.empty()) return;
  const std::optional<std::string> text = TakeStoredSettings();
  if (text) {
    if (platform::WriteFileAtomically(path_, *text)) unsaved_.clear();
  } else if (refusal_ && on_refused_ && told_.insert(*refusal_).second) {
    on_refused_(*refusal_);
  }
}

// The file is never written over with less than it holds, unless the run took it and this run's own keys leave no
// room for all the keys of other versions.
std::optional<std::string> SettingsStore::TakeStoredSettings() {
  StoredFile found = ReadStoredSettings();
  if (found.inTheWay) return std::nullopt;
  if (!found.read) {
    file_taken_ = true;  // nothing there, or it was moved aside: the run's own record goes in its place
    return WriteSettings(stored_);
  }
  AppSettings taken = std::move(found.read->settings);
  std::optional<std::string> text;
  try {
    for (const SettingsEdit& edit : unsaved_) edit(taken);
    text = file_taken_ ? WriteSettings(taken) : WriteWholeSettings(taken);
    if (!text) refusal_ = SaveRefusal::kNoRoom;
  } catch (const std::exception&) {
    refusal_ = SaveRefusal::kChangeFailed;  // a record that could not be built is not written either
  }
  if (!text) return std::nullopt;
  stored_ = std::move(taken);
  file_taken_ = true;
  return text;
}

void SettingsStore::Change(const SettingsEdit& edit) {
  if (stores_changes_) {
    edit(stored_);
    unsaved_.push_back(edit);
    SaveSettings();
  }
  Override(edit);
}

void SettingsStore::SetFlag(const UiFlag& flag, bool value) {
  Change([](AppSettings& settings, const UiFlag& which, bool on) { settings.SetUiFlag(which, on); }, flag, value);
}

void SettingsStore::Override(const std::function<void(AppSettings&)>& edit) {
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
