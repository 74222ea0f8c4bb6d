// Whether a Run value or a Startup file is switched on, which Explorer keeps apart under its StartupApproved keys.
#pragma once

#include <string>

#include "platform/registry.h"
#include "providers/windows/inventory/startup_items.h"

namespace zorv::providers {

// The hive that holds both the items of this kind and their approvals.
HKEY StartupHive(core::StartupItemKind kind);

// The key within that hive. `kind` is one of the two Run keys or the two folders.
std::wstring StartupApprovalsPath(core::StartupItemKind kind, RunKeyView view = RunKeyView::k64Bit);
// A key that is absent has approved everything.
platform::RegistryKey OpenStartupApprovals(core::StartupItemKind kind, RunKeyView view = RunKeyView::k64Bit);
core::StartupApproval ReadStartupApproved(const platform::RegistryKey& approvals, const std::wstring& name);

constexpr bool IsNotFound(LSTATUS error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

}  // namespace zorv::providers
