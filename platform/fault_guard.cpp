#include "platform/fault_guard.h"

#include <windows.h>

#include <string_view>

#include "core/model/printf.h"

namespace zorv::platform {
namespace {

bool IsHardwareFault(DWORD code) {
  constexpr DWORD kMultipleFloatFaults = 0xC00002B4, kMultipleFloatTraps = 0xC00002B5;
  // The range holds the floating-point and integer faults.
  if (code >= EXCEPTION_ARRAY_BOUNDS_EXCEEDED && code <= EXCEPTION_PRIV_INSTRUCTION) return true;
  return code == EXCEPTION_DATATYPE_MISALIGNMENT || code == EXCEPTION_ACCESS_VIOLATION ||
         code == EXCEPTION_IN_PAGE_ERROR || code == EXCEPTION_ILLEGAL_INSTRUCTION || code == kMultipleFloatFaults ||
         code == kMultipleFloatTraps;
}

int RecordHardwareFault(const EXCEPTION_POINTERS* exception, VendorFault& fault) {
  const EXCEPTION_RECORD& record = *exception->ExceptionRecord;
  if (!IsHardwareFault(record.ExceptionCode)) return EXCEPTION_CONTINUE_SEARCH;
  fault = {record.ExceptionCode, reinterpret_cast<std::uintptr_t>(record.ExceptionAddress)};
  return EXCEPTION_EXECUTE_HANDLER;
}

std::string DescribeCodeAddress(std::uint64_t address) {
  constexpr DWORD kLookUpOnly = GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
  HMODULE module = nullptr;
  wchar_t buffer[MAX_PATH];
  DWORD length = 0;
  if (address != 0 && GetModuleHandleExW(kLookUpOnly, reinterpret_cast<LPCWSTR>(address), &module)) {
    length = GetModuleFileNameW(module, buffer, MAX_PATH);
  }
  if (length == 0) return core::Printf("0x%llX", address);

  const std::wstring_view path(buffer, length);
  std::string name;
  for (const wchar_t unit : path.substr(path.find_last_of(L"\\/") + 1))
    name += unit < 128 ? static_cast<char>(unit) : '?';
  return name + core::Printf("+0x%llX", address - reinterpret_cast<std::uintptr_t>(module));
}

}  // namespace

// The compiler only covers calls with __try, so this stays out of line and calls through a pointer.
[[gnu::noinline]] VendorFault CallWithFaultGuard(void (*call)(void*), void* context) {
  VendorFault fault;
  __try {
    call(context);
  } __except (RecordHardwareFault(GetExceptionInformation(), fault)) {
  }
  // A copy: clang crashes when a filter captures a variable that lives in the return slot.
  return {fault.code, fault.address};
}

std::string DescribeVendorFault(const VendorFault& fault) {
  return core::Printf("exception 0x%08X at ", fault.code) + DescribeCodeAddress(fault.address);
}

}  // namespace zorv::platform
