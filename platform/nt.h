// The native calls of ntdll, which no Windows is obliged to export. Usable from any thread.
#pragma once

#include <windows.h>

#include "platform/late_bound.h"

namespace zorv::platform {

using NtStatus = LONG;

inline constexpr auto kStatusInfoLengthMismatch = static_cast<NtStatus>(0xC0000004);
inline constexpr auto kStatusAccessDenied = static_cast<NtStatus>(0xC0000022);
inline constexpr auto kStatusBufferTooSmall = static_cast<NtStatus>(0xC0000023);

constexpr bool NtSuccess(NtStatus status) { return status >= 0; }

template <typename Function>
Function* FindNtExport(const char* name) {
  return FindExport<Function>(GetModuleHandleW(L"ntdll.dll"), name);
}

using NtQuerySystemInformationCall = NtStatus NTAPI(ULONG kind, void* buffer, ULONG size, ULONG* returned);
// The shape of NtQueryInformationProcess and NtQueryObject.
using NtQueryHandleCall = NtStatus NTAPI(HANDLE handle, ULONG kind, void* buffer, ULONG size, ULONG* returned);

inline NtQuerySystemInformationCall* ResolveNtQuerySystemInformation() {
  return FindNtExport<NtQuerySystemInformationCall>("NtQuerySystemInformation");
}

}  // namespace zorv::platform
