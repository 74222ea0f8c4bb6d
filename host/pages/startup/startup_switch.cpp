/*
 * Writes the enabled state of a startup item to the registry, by one of two routes that depend on
 * its kind. ChangeApproval serves the kinds ordered before packaged tasks and writes a binary
 * approval value, while ChangePackagedTask sets a number in the task's own key. Both return the
 * Windows error code, which DescribeStartupFailure turns into a message.
 */
#include "host/pages/startup/startup_switch.h"

#include <string_view>

#include "host/render/text.h"
#include "host/render/translation.h"
#include "platform/registry.h"
#include "providers/windows/inventory/startup_approval.h"

namespace zorv::host {
namespace {

using core::StartupItemKind;
using platform::RegistryKey;

// Goes to the registry as raw bytes: the state in the first four, the time in the other eight.
struct ApprovalValue {
  static constexpr DWORD kEnabled = 2, kDisabled = 3;

  DWORD state;
  FILETIME disabledAt;
};
static_assert(sizeof(ApprovalValue) == 12);

template <typename T>
LSTATUS WriteValue(const RegistryKey& key, const std::wstring& name, DWORD type, const T& value) {
  // A key that failed to open passes its error on, so callers need not check it first.
  if (!key) return key.Error();
  return RegSetValueExW(key.Get(), name.c_str(), 0, type, reinterpret_cast<const BYTE*>(&value), sizeof(value));
}

LSTATUS ChangeApproval(const StartupRowRef& item, StartupChange change) {
  const providers::RunKeyView view = providers::RunKeyViewOf(item.location);
  // The key is in the 64-bit view for every item; the view of the Run key only selects the path.
  const RegistryKey key =
      RegistryKey::Create(providers::StartupHive(item.kind), providers::StartupApprovalsPath(item.kind, view).c_str(),
                          KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_WOW64_64KEY);
  const std::wstring name = Utf8ToWide(item.entryId);
  // A value that cannot be read, or is longer than any that we know, is not ours to overwrite.
  const LSTATUS error = key.Read(name.c_str(), sizeof(ApprovalValue)).error;
  // A missing value is no failure, as the write below creates it.
  if (error != ERROR_SUCCESS && error != ERROR_FILE_NOT_FOUND) return error;

  // A toggle enables only an item that reads as disabled now; anything else it disables.
  const bool enable = change == StartupChange::kToggle
                          ? providers::ReadStartupApproved(key, name) == core::StartupApproval::kDisabled
                          : change == StartupChange::kEnable;
  // The time stays zero when enabling and is filled in only for a disabled item.
  ApprovalValue value = {enable ? ApprovalValue::kEnabled : ApprovalValue::kDisabled};
  if (!enable) GetSystemTimeAsFileTime(&value.disabledAt);
  return WriteValue(key, name, REG_BINARY, value);
}

LSTATUS ChangePackagedTask(const StartupRowRef& item, bool enable) {
  constexpr std::string_view kLocationPrefix = "AppModel/SystemAppData/";
  constexpr DWORD kDisabledByUser = 1, kEnabled = 2;
  if (!item.location.starts_with(kLocationPrefix)) return ERROR_NOT_SUPPORTED;
  // Location "AppModel/SystemAppData/Pkg" with entry "Task" leads to the key that ends in
  // SystemAppData\Pkg\Task.
  const std::wstring path =
      LR"(Software\Classes\Local Settings\Software\Microsoft\Windows\CurrentVersion\AppModel\SystemAppData\)" +
      Utf8ToWide(item.location.substr(kLocationPrefix.size()) + '\\' + item.entryId);
  // Opened, not created, so that no state is written for a task without a key.
  return WriteValue(RegistryKey::Open(HKEY_CURRENT_USER, path.c_str(), KEY_QUERY_VALUE | KEY_SET_VALUE), L"State",
                    REG_DWORD, enable ? kEnabled : kDisabledByUser);
}

}  // namespace

LSTATUS ChangeStartupItem(const StartupRowRef& item, StartupChange change, bool shown_enabled) {
  // Relies on the order of the enumeration: a kind added before packaged tasks would get an
  // approval value.
  if (item.kind < StartupItemKind::kPackagedTask) return ChangeApproval(item, change);
  if (item.kind != StartupItemKind::kPackagedTask) return ERROR_NOT_SUPPORTED;
  return ChangePackagedTask(item, change == StartupChange::kToggle ? !shown_enabled : change == StartupChange::kEnable);
}

std::wstring DescribeStartupFailure(const StartupRowRef& item, LSTATUS error) {
  if (error != ERROR_ACCESS_DENIED && error != ERROR_PRIVILEGE_NOT_HELD) {
    return FormatPlaceholders(L"Windows could not change this startup item's enabled state (error %1).",
                              {std::to_wstring(error)});
  }
  return providers::StartupHive(item.kind) == HKEY_LOCAL_MACHINE
             ? TranslateText(L"Changing a machine-wide startup item requires administrator permission.")
             : TranslateText(L"Windows denied access to this startup item.");
}

}  // namespace zorv::host
