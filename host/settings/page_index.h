// The sixteen pages, and the tokens that name them and their devices in settings and on the command line.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/model/series_key.h"

namespace zorv::host {

enum class PageIndex {
  kSummary = 0,
  kPerformance,
  kProcesses,
  kSystemInfo,
  kAppHistory,
  kStartupApps,
  kUsers,
  kServices,
  kPowerAndFreq,
  kFlightRecorder,
  kConnections,
  kInstalledApps,
  kDrivers,
  kDiskSpace,
  kBenchmarks,
  kSettings,
};

inline constexpr int kPageCount = 16;

std::wstring_view PageToken(PageIndex page);
std::optional<PageIndex> ParsePageToken(std::wstring_view token);  // in any case; knows a few aliases
std::wstring ListPageTokens();

std::wstring DeviceToken(core::DeviceKind kind);
std::optional<core::DeviceKind> ParseDeviceToken(std::wstring_view token);
std::wstring ListDeviceTokens();

}  // namespace zorv::host
