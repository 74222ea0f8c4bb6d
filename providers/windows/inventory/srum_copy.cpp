#include "providers/windows/inventory/srum_copy.h"

#include <cstddef>
#include <utility>
#include <vector>

#include "platform/environment.h"
#include "platform/owned.h"
#include "platform/paths.h"
#include "platform/privilege.h"
#include "platform/utf.h"
#include "platform/win32_errors.h"
#include "providers/windows/inventory/srum_shadow_copy.h"

namespace zorv::providers {
namespace {

using platform::OwnedHandle;

constexpr DWORD kChunkBytes = 1 << 20;

DWORD LastFailure() { return platform::ErrorOrGenFailure(GetLastError()); }

DWORD BudgetError(const SrumReadBudget& budget) {
  const SrumReadOutcome outcome = budget.Check();
  if (outcome == SrumReadOutcome::kNone) return ERROR_SUCCESS;
  return outcome == SrumReadOutcome::kAbandoned ? ERROR_OPERATION_ABORTED : ERROR_TIMEOUT;
}

SrumReadOutcome OutcomeOf(DWORD failure) {
  if (failure == ERROR_OPERATION_ABORTED) return SrumReadOutcome::kAbandoned;
  return failure == ERROR_TIMEOUT ? SrumReadOutcome::kOverBudget : SrumReadOutcome::kNone;
}

DWORD NoteOpenFailure(const char* what, const std::wstring& path, std::string& error) {
  const DWORD failure = LastFailure();
  error = WithWin32Error(what + (" \"" + platform::ToUtf8(path) + '"'), failure);
  return failure;
}

DWORD CopyChunks(HANDLE from, HANDLE to, const SrumReadBudget& budget, decltype(WriteFile)* write) {
  std::vector<std::byte> chunk(kChunkBytes);
  for (;;) {
    if (const DWORD stopped = BudgetError(budget)) return stopped;
    DWORD read = 0, written = 0;
    if (!ReadFile(from, chunk.data(), kChunkBytes, &read, nullptr)) return LastFailure();
    if (read == 0) return ERROR_SUCCESS;
    if (!write(to, chunk.data(), read, &written, nullptr)) return LastFailure();
    if (written != read) return ERROR_WRITE_FAULT;
  }
}

DWORD CopySrumDatabaseInto(const std::wstring& source, const std::wstring& destination, std::string& error,
                           const SrumReadBudget& budget) {
  platform::EnablePrivilege(SE_BACKUP_NAME);
  const DWORD failure = CopyFileWithBackupSemantics(source, destination, error, budget);
  if (failure != ERROR_SHARING_VIOLATION) return failure;

  const platform::ComApartment com(COINIT_MULTITHREADED);
  const SrumVssSnapshot snapshot =
      com.Usable() ? CreateVssSnapshot(source, [&budget] { return budget.WaitSlice(); }) : SrumVssSnapshot{};
  if (snapshot.components) {
    error.clear();
    return CopyFileWithBackupSemantics(snapshot.path, destination, error, budget);
  }
  if (const DWORD stopped = BudgetError(budget)) return stopped;
  error += "; VSS snapshot fallback also failed: " + snapshot.error;
  return failure;
}

bool IsMissing(const std::wstring& path) {
  if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) return false;
  return GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_PATH_NOT_FOUND;
}

SrumScratchCopy FailedCopy(const std::wstring& source, DWORD failure, std::string error) {
  const SrumReadOutcome outcome = OutcomeOf(failure);
  if (outcome != SrumReadOutcome::kNone) {
    error = std::string(SrumReadOutcomeText(outcome)) + " (while copying SRUDB.dat)";
  } else if (error.empty()) {
    error = WithWin32Error("Could not open SRUDB.dat", failure);
  }
  const bool missing = IsMissing(source);
  if (missing) {
    error +=
        "; Windows has not provided a SRUM database at this path. The diagnostic service or system policy may disable "
        "collection; administrator elevation alone does not create history.";
  }
  return {.databaseMissing = missing,
          .accessDenied = failure == ERROR_ACCESS_DENIED,
          .outcome = outcome,
          .error = std::move(error)};
}

}  // namespace

std::string WithWin32Error(const std::string& what, DWORD error) {
  return what + " (Win32 error " + std::to_string(error) + ")";
}

DWORD CopyFileWithBackupSemantics(const std::wstring& source, const std::wstring& destination, std::string& error,
                                  const SrumReadBudget& budget, decltype(WriteFile)* write) {
  const OwnedHandle from(CreateFileW(source.c_str(), GENERIC_READ,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                     FILE_FLAG_BACKUP_SEMANTICS | FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!from) return NoteOpenFailure("Could not open SRUM source", source, error);
  OwnedHandle to(CreateFileW(destination.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_TEMPORARY, nullptr));
  if (!to) return NoteOpenFailure("Could not create SRUM scratch file", destination, error);
  const DWORD failure = CopyChunks(from.Get(), to.Get(), budget, write);
  to.Reset();
  if (failure != ERROR_SUCCESS) DeleteFileW(destination.c_str());
  return failure;
}

SrumScratchCopy PrepareSrumScratchCopy(const std::wstring& source, const SrumScratchPlace& place,
                                       const SrumReadBudget& budget) {
  // Where there is no database, a workspace would be made only to be removed again; and one that is not recognised as
  // ours when it is removed would be left behind with every read.
  if (IsMissing(source)) {
    const DWORD failure = GetLastError();
    return FailedCopy(source, failure,
                      WithWin32Error("Could not open SRUM source \"" + platform::ToUtf8(source) + '"', failure));
  }
  SrumScratchWorkspace workspace(place);
  if (workspace.Path().empty()) {
    const DWORD failure = LastFailure();
    return {.error = WithWin32Error("Could not create a scratch workspace under %TEMP%", failure)};
  }
  std::wstring destination = platform::JoinPath(workspace.Path(), L"ZorvSrumScratch.dat");
  std::string error;
  const DWORD failure = CopySrumDatabaseInto(source, destination, error, budget);
  if (failure != ERROR_SUCCESS) return FailedCopy(source, failure, std::move(error));
  return {.ok = true, .workspace = std::move(workspace), .scratchPath = std::move(destination)};
}

SrumScratchCopy PrepareSrumScratchCopy(const SrumReadBudget& budget) {
  const std::wstring system = platform::SystemFolder();
  if (system.empty()) {
    const DWORD failure = LastFailure();
    return {.error = WithWin32Error("GetSystemDirectoryW failed", failure)};
  }
  return PrepareSrumScratchCopy(platform::JoinPath(system, LR"(sru\SRUDB.dat)"), {platform::TemporaryFolder()}, budget);
}

}  // namespace zorv::providers
