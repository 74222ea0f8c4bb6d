// Whether a Run value or a Startup file is switched on, which Explorer keeps apart under its StartupApproved keys.
#pragma once

#include <string>
#include <string_view>

#include "platform/registry.h"
#include "providers/windows/inventory/startup_items.h"

namespace zorv::providers {

// The location of a Run value read through the 32-bit registry view ends with this mark.
inline constexpr std::string_view kRun32Mark = " [32-bit]";
constexpr RunKeyView RunKeyViewOf(std::string_view location) {
  return location.ends_with(kRun32Mark) ? RunKeyView::k32Bit : RunKeyView::k64Bit;
}

// The hive that holds both the items of this kind and their approvals.
HKEY StartupHive(core::StartupItemKind kind);

// The key within that hive. `kind` is one of the two Run keys or the two folders.
std::wstring StartupApprovalsPath(core::StartupItemKind kind, RunKeyView view = RunKeyView::k64Bit);
// A key that is absent has approved everything.
platform::RegistryKey OpenStartupApprovals(core::StartupItemKind kind, RunKeyView view = RunKeyView::k64Bit);
core::StartupApproval ReadStartupApproved(const platform::RegistryKey& approvals, const std::wstring& name);

constexpr bool IsNotFound(LSTATUS error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

}  // namespace zorv::providers
