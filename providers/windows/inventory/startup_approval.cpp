#include "providers/windows/inventory/startup_approval.h"

namespace zorv::providers {

using core::StartupApproval;
using core::StartupItemKind;

HKEY StartupHive(StartupItemKind kind) {
  const bool machine = kind == StartupItemKind::kMachineRunKey || kind == StartupItemKind::kCommonFolder;
  return machine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

std::wstring StartupApprovalsPath(StartupItemKind kind, RunKeyView view) {
  std::wstring path = LR"(Software\Microsoft\Windows\CurrentVersion\Explorer\StartupApproved\)";
  if (kind == StartupItemKind::kUserFolder || kind == StartupItemKind::kCommonFolder) {
    path += L"StartupFolder";
  } else {
    path += view == RunKeyView::k32Bit ? L"Run32" : L"Run";
  }
  return path;
}

platform::RegistryKey OpenStartupApprovals(StartupItemKind kind, RunKeyView view) {
  return platform::RegistryKey::Open(StartupHive(kind), StartupApprovalsPath(kind, view).c_str(),
                                     KEY_QUERY_VALUE | KEY_WOW64_64KEY);
}

StartupApproval ReadStartupApproved(const platform::RegistryKey& approvals, const std::wstring& name) {
  constexpr std::size_t kValueBytes = 12;  // a state, and the time at which it was switched off
  constexpr std::byte kEnabled{2}, kDisabled{3};
  const platform::RegistryValue value = approvals.Read(name.c_str(), kValueBytes);
  if (IsNotFound(value.error)) return StartupApproval::kEnabled;
  if (value.type != REG_BINARY || value.data.empty()) return StartupApproval::kUnknown;
  if (value.data[0] == kEnabled) return StartupApproval::kEnabled;
  return value.data[0] == kDisabled ? StartupApproval::kDisabled : StartupApproval::kUnknown;
}

}  // namespace zorv::providers
