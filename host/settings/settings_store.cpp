#include "host/settings/settings_store.h"

#include <utility>

#include "core/json/reader.h"
#include "core/json/writer.h"
#include "host/settings/settings_json.h"
#include "platform/atomic_files.h"
#include "platform/corrupt_files.h"
#include "platform/guarded_files.h"

namespace zorv::host {
namespace {

constexpr std::uint64_t kMaxFileBytes = 1'048'576;

using MemberNames = std::set<std::string, std::less<>>;  // of the file, by key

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

// A record as the members of its file.
core::JsonValue AsDocument(const AppSettings& settings) {
  return core::ParseJson(WriteSettings(settings)).value.value_or(core::JsonValue{});
}

// Empty for a member that is not there.
std::string CompactText(const core::JsonValue* value) {
  if (!value) return {};
  core::JsonWriter writer;
  core::CopyJsonValue(writer, *value);
  return writer.Finish();
}

void NoteChangedMembers(const AppSettings& before, const AppSettings& after, MemberNames& changed) {
  const core::JsonValue old_root = AsDocument(before);
  const core::JsonValue new_root = AsDocument(after);
  for (const core::JsonValue* root : {&old_root, &new_root}) {
    for (const core::JsonMember& member : root->Members()) {
      if (CompactText(old_root.FindMember(member.key)) != CompactText(new_root.FindMember(member.key))) {
        changed.insert(member.key);
      }
    }
  }
}

// The stored record, with the members named as `changes` has them: given its value, or removed.
AppSettings WithMembersOf(const AppSettings& stored, const AppSettings& changes, const MemberNames& names) {
  const core::JsonValue kept = AsDocument(stored);
  const core::JsonValue changed = AsDocument(changes);
  core::JsonWriter writer;
  writer.BeginObject();
  for (const auto& [key, value] : kept.Members()) {
    if (!names.contains(key)) core::CopyJsonValue(writer.WriteKey(key), value);
  }
  for (const auto& [key, value] : changed.Members()) {
    if (names.contains(key)) core::CopyJsonValue(writer.WriteKey(key), value);
  }
  writer.EndObject();
  return ReadSettings(writer.Finish()).settings;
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
  const platform::ReadFileResult file = platform::ReadWholeFile(path_, kMaxFileBytes);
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
  // A file that could not be read before holds the user's own settings once it can be, unless it is corrupt.
  if (refusal_) {
    if (std::optional<SettingsReadResult> read = ReadStoredSettings()) {
      stored_ = WithMembersOf(read->settings, stored_, changed_while_refused_);
    }
  }
  if (!refusal_) {
    changed_while_refused_.clear();
    platform::WriteFileAtomically(path_, WriteSettings(stored_));
  } else if (on_refused_ && !std::exchange(told_of_refusal_, true)) {
    on_refused_(*refusal_);
  }
}

void SettingsStore::Change(const Edit& edit) {
  if (stores_changes_) {
    const std::optional<AppSettings> before = refusal_ ? std::optional(stored_) : std::nullopt;
    edit(stored_);
    if (before) NoteChangedMembers(*before, stored_, changed_while_refused_);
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
