// The private copy of the usage database. The original belongs to Windows, which usually holds it open, and is never
// opened as a database. Runs on the thread of the read.
#pragma once

#include <windows.h>

#include <string>

#include "providers/windows/inventory/srum_read_budget.h"
#include "providers/windows/inventory/srum_workspace.h"

namespace zorv::providers {

struct SrumScratchCopy {
  bool ok = false;
  bool databaseMissing = false;
  bool accessDenied = false;
  SrumReadOutcome outcome = SrumReadOutcome::kNone;
  SrumScratchWorkspace workspace;  // removed, with the copy, when this record ends
  std::wstring scratchPath;
  std::string error;
};

SrumScratchCopy PrepareSrumScratchCopy(const SrumReadBudget& budget);
SrumScratchCopy PrepareSrumScratchCopy(const std::wstring& source, const SrumScratchPlace& place,
                                       const SrumReadBudget& budget);

// Returns a Win32 error and leaves no partial copy. `error` is written only when one of the files does not open.
DWORD CopyFileWithBackupSemantics(const std::wstring& source, const std::wstring& destination, std::string& error,
                                  const SrumReadBudget& budget, decltype(WriteFile)* write = WriteFile);

// "<what> (Win32 error <error>)"
std::string WithWin32Error(const std::string& what, DWORD error);

}  // namespace zorv::providers
