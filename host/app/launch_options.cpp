#include "host/app/launch_options.h"

#include <string_view>

namespace zorv::host {

LaunchOptions ParseLaunchOptions(std::span<const std::wstring> arguments) {
  constexpr std::wstring_view kStartPage = L"--start-page=";
  constexpr std::wstring_view kStartDevice = L"--start-device=";
  LaunchOptions options;
  for (const std::wstring_view argument : arguments) {
    if (argument == L"--relaunch-elevated") options.relaunchElevated = true;
    if (argument.starts_with(kStartPage)) options.startPage = ParsePageToken(argument.substr(kStartPage.size()));
    if (argument.starts_with(kStartDevice))
      options.startDevice = ParseDeviceToken(argument.substr(kStartDevice.size()));
  }
  if (options.startDevice && !options.startPage) options.startPage = PageIndex::kPerformance;
  return options;
}

}  // namespace zorv::host
