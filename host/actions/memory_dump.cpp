#include "host/actions/memory_dump.h"

#include <dbghelp.h>

#include "host/render/text.h"
#include "platform/late_bound.h"
#include "platform/owned.h"

namespace zorv::host {
namespace {

using core::ActionStatus;

core::ActionResult Failure(DWORD error, const char* message_key) {
  const bool denied = error == ERROR_ACCESS_DENIED || error == static_cast<DWORD>(E_ACCESSDENIED);
  return {denied ? ActionStatus::kAccessDenied : ActionStatus::kFailed, error, message_key};
}

bool SetDeleteOnClose(HANDLE file, bool enabled) {
  FILE_DISPOSITION_INFO disposition{enabled};
  return SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof(disposition)) != FALSE;
}

// The process is suspended while it is dumped, and would stay so if this program ended in the middle.
BOOL CALLBACK CancelWhenStopped(void* stop, MINIDUMP_CALLBACK_INPUT* const input, MINIDUMP_CALLBACK_OUTPUT* output) {
  switch (input->CallbackType) {
    case CancelCallback:
      output->CheckCancel = TRUE;
      output->Cancel = static_cast<const std::stop_token*>(stop)->stop_requested();
      return TRUE;
    case ModuleCallback:
    case ThreadCallback:
    case ThreadExCallback:
    case IncludeThreadCallback:
    case IncludeModuleCallback:
      return TRUE;  // keeps it in the dump
    default:
      return FALSE;
  }
}

}  // namespace

std::wstring MemoryDumpFileName(const core::ProcessKey& key) {
  return L"TaskManager-" + std::to_wstring(key.pid) + L'-' + std::to_wstring(key.startTime) + L".dmp";
}

DWORD WriteFullMemoryDump(HANDLE process, HANDLE file, const std::stop_token& stop) {
  // Bound late, so that starting the program does not load the library.
  static const auto write_dump =
      platform::FindSystemExport<decltype(MiniDumpWriteDump)>(L"dbghelp.dll", "MiniDumpWriteDump");
  if (!write_dump) return ERROR_PROC_NOT_FOUND;
  std::stop_token token = stop;
  MINIDUMP_CALLBACK_INFORMATION callback{CancelWhenStopped, &token};
  if (write_dump(process, GetProcessId(process), file, MiniDumpWithFullMemory, nullptr, nullptr, &callback)) return 0;
  const DWORD error = GetLastError();
  return error != ERROR_SUCCESS ? error : ERROR_GEN_FAILURE;
}

core::ActionResult CreateDumpFile(const std::wstring& path, const DumpWriter& write) {
  platform::OwnedHandle file(
      CreateFileW(path.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return Failure(GetLastError(), "dump.create_failed");
  if (!SetDeleteOnClose(file.Get(), true)) {
    const DWORD error = GetLastError();
    file.Reset();
    DeleteFileW(path.c_str());
    return {ActionStatus::kFailed, error, "dump.cleanup_guard_failed"};
  }
  if (const DWORD error = write(file.Get())) return Failure(error, "dump.write_failed");
  if (!SetDeleteOnClose(file.Get(), false)) return {ActionStatus::kFailed, GetLastError(), "dump.preserve_failed"};
  return {ActionStatus::kOk, 0, "dump.succeeded", WideToUtf8(path)};
}

}  // namespace zorv::host
