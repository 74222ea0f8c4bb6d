// The hardware providers' diagnostic logs, each turned on by naming a file in an environment variable.
// Usable from any thread.
#pragma once

#include <string_view>

#include "platform/diagnostic_log.h"

namespace zorv::providers {

inline constexpr wchar_t kStorageTelemetryLog[] = L"ZORV_STORAGE_TELEMETRY_LOG";
inline constexpr wchar_t kAmdTelemetryLog[] = L"ZORV_AMD_TELEMETRY_LOG";
inline constexpr wchar_t kAmdAdlxLog[] = L"ZORV_AMD_ADLX_LOG";
inline constexpr wchar_t kIntelIpfLog[] = L"ZORV_INTEL_IPF_LOG";

inline void AppendTelemetryLogLine(const wchar_t* variable, std::string_view text) {
  platform::AppendDiagnosticLogLine(variable, text);
}

}  // namespace zorv::providers
