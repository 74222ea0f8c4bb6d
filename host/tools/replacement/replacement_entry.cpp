#include "host/tools/replacement/replacement_entry.h"

#include <span>

#include "host/render/text.h"
#include "platform/registry.h"

namespace zorv::host {
namespace {

using platform::RegistryKey;
using platform::RegistryValue;

constexpr wchar_t kDebugger[] = L"Debugger";
constexpr wchar_t kOwnerMark[] = L"ZORV.Owner";
constexpr wchar_t kOwnerCopy[] = L"ZORV.Debugger";
constexpr wchar_t kInstallerId[] = L"{59BC1AD8-2F3D-4F72-BCB7-2D9561A62D38}";

constexpr REGSAM kToRead = KEY_READ | KEY_WOW64_64KEY;
constexpr REGSAM kToChange = kToRead | KEY_WRITE;
constexpr std::size_t kLargestValue = 65'536;

bool SameCommand(const std::optional<std::wstring>& a, const std::optional<std::wstring>& b) {
  return a && b && ToLowerText(*a) == ToLowerText(*b);
}

struct IfeoValues {
  LSTATUS error = ERROR_SUCCESS;
  RegistryValue debugger, ownerMark, ownerCopy;
  bool hasOthers = false;

  bool IsMarked() const { return ownerMark.Text() == kInstallerId; }
  bool HasOwnDebugger() const { return IsMarked() && SameCommand(debugger.Text(), ownerCopy.Text()); }
  bool IsForeign() const { return hasOthers || (debugger.Text() && !HasOwnDebugger()); }
};

// A value that is absent is no error.
LSTATUS CheckRegistryText(const RegistryValue& value) {
  if (value.error == ERROR_FILE_NOT_FOUND) return ERROR_SUCCESS;
  if (value.error != ERROR_SUCCESS && value.error != ERROR_MORE_DATA) return value.error;
  return value.Text() && value.data.size() % sizeof(wchar_t) == 0 ? ERROR_SUCCESS : ERROR_INVALID_DATA;
}

LSTATUS CountContents(const RegistryKey& key, DWORD* subkeys, DWORD* values) {
  return RegQueryInfoKeyW(key.Get(), nullptr, nullptr, nullptr, subkeys, nullptr, nullptr, values, nullptr, nullptr,
                          nullptr, nullptr);
}

// A key that does not exist reads as an empty one.
IfeoValues ReadIfeoValues(const RegistryKey& key) {
  if (!key) return {.error = key.Error() == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : key.Error()};
  IfeoValues values{.debugger = key.Read(kDebugger, kLargestValue),
                    .ownerMark = key.Read(kOwnerMark, kLargestValue),
                    .ownerCopy = key.Read(kOwnerCopy, kLargestValue)};
  DWORD known = 0;
  for (const RegistryValue* value : {&values.debugger, &values.ownerMark, &values.ownerCopy}) {
    if (const LSTATUS error = CheckRegistryText(*value)) return {.error = error};
    if (value->error == ERROR_SUCCESS) ++known;
  }
  DWORD count = 0;
  values.error = CountContents(key, nullptr, &count);
  values.hasOthers = count != known;
  return values;
}

void DeleteEmptyIfeoKey(const IfeoKey& where) {
  DWORD subkeys = 0, values = 0;
  const LSTATUS error = CountContents(RegistryKey::Open(where.root, where.path, kToRead), &subkeys, &values);
  if (error == ERROR_SUCCESS && subkeys == 0 && values == 0) {
    RegDeleteKeyExW(where.root, where.path, KEY_WOW64_64KEY, 0);
  }
}

LSTATUS DeleteValue(const RegistryKey& key, const wchar_t* name) {
  const LSTATUS error = RegDeleteValueW(key.Get(), name);
  return error == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : error;
}

struct ValueChange {
  const wchar_t* name;
  std::wstring text;
  const RegistryValue& before;
};

// All of them, or none.
LSTATUS ApplyChanges(const RegistryKey& key, const IfeoKey& where, std::span<const ValueChange> changes) {
  const auto write = [&](const wchar_t* name, DWORD type, const void* data, std::size_t size) {
    return where.setValue(key.Get(), name, 0, type, static_cast<const BYTE*>(data), static_cast<DWORD>(size));
  };
  for (std::size_t done = 0; done < changes.size(); ++done) {
    const std::wstring& text = changes[done].text;
    const LSTATUS error = write(changes[done].name, REG_SZ, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    if (error == ERROR_SUCCESS) continue;
    for (const ValueChange& change : changes.first(done)) {
      if (const RegistryValue& before = change.before; before.error == ERROR_SUCCESS) {
        write(change.name, before.type, before.data.data(), before.data.size());
      } else {
        DeleteValue(key, change.name);
      }
    }
    return error;
  }
  return ERROR_SUCCESS;
}

LSTATUS WriteEntry(const RegistryKey& key, const IfeoKey& where, const std::wstring& debugger) {
  if (!key) return key.Error();
  const IfeoValues values = ReadIfeoValues(key);
  if (values.error != ERROR_SUCCESS) return values.error;
  if (values.IsForeign()) return ERROR_ALREADY_EXISTS;
  // The one that takes effect goes last, so that it never stands without what vouches for it.
  const ValueChange changes[] = {{kOwnerMark, kInstallerId, values.ownerMark},
                                 {kOwnerCopy, debugger, values.ownerCopy},
                                 {kDebugger, debugger, values.debugger}};
  return ApplyChanges(key, where, changes);
}

}  // namespace

ReplacementStatus QueryReplacementState(const ProgramCopy& copy, const IfeoKey& where) {
  using enum ReplacementState;
  if (copy.path.empty()) return {kReadError, GetLastError()};
  if (!copy.debugger) return {kOutsideProgramFiles, ERROR_SUCCESS, copy.path};

  const IfeoValues values = ReadIfeoValues(RegistryKey::Open(where.root, where.path, kToRead));
  if (values.error != ERROR_SUCCESS) return {kReadError, static_cast<DWORD>(values.error), copy.path};
  if (values.IsForeign()) return {kForeign, ERROR_ALREADY_EXISTS, copy.path, values.debugger.Text().value_or(L"")};
  if (SameCommand(values.debugger.Text(), copy.debugger)) return {kEnabled, ERROR_SUCCESS, copy.path};
  return {values.ownerMark.Text() || values.ownerCopy.Text() ? kStale : kOff, ERROR_SUCCESS, copy.path};
}

LSTATUS EnableTaskManagerReplacement(const ProgramCopy& copy, const IfeoKey& where) {
  if (!copy.debugger) return ERROR_BAD_PATHNAME;
  const bool is_new = RegistryKey::Open(where.root, where.path, kToRead).Error() == ERROR_FILE_NOT_FOUND;
  const LSTATUS error = WriteEntry(RegistryKey::Create(where.root, where.path, kToChange), where, *copy.debugger);
  if (error != ERROR_SUCCESS && is_new) DeleteEmptyIfeoKey(where);
  return error;
}

LSTATUS DisableTaskManagerReplacement(const ProgramCopy& copy, bool uninstall, const IfeoKey& where) {
  RegistryKey key = RegistryKey::Open(where.root, where.path, kToChange);
  const IfeoValues values = ReadIfeoValues(key);
  if (!key || values.error != ERROR_SUCCESS) return values.error;

  const std::optional<std::wstring> debugger = values.debugger.Text();
  if (!values.IsMarked()) {
    // Uninstalling must not leave taskmgr.exe pointing at a program that is gone.
    const bool points_here = SameCommand(debugger, QuoteText(copy.path)) || SameCommand(debugger, copy.debugger);
    return uninstall && !points_here ? ERROR_SUCCESS : ERROR_ALREADY_EXISTS;
  }
  if (debugger && !values.HasOwnDebugger() && !(uninstall && values.ownerCopy.Text())) return ERROR_ALREADY_EXISTS;

  LSTATUS error = values.HasOwnDebugger() ? DeleteValue(key, kDebugger) : ERROR_SUCCESS;
  if (error == ERROR_SUCCESS) error = DeleteValue(key, kOwnerCopy);
  if (error == ERROR_SUCCESS) error = DeleteValue(key, kOwnerMark);
  key = {};
  DeleteEmptyIfeoKey(where);
  return error;
}

}  // namespace zorv::host
