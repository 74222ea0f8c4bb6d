#include "host/app/launch_options.h"

#include <algorithm>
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

bool IsOneJobRun(std::span<const std::wstring> arguments) {
  constexpr std::wstring_view kJobs[] = {L"--dump-srum-schema", L"--install-update", L"--task-manager-replacement="};
  const auto asks_for = [](std::wstring_view argument, std::wstring_view job) { return argument.starts_with(job); };
  return std::ranges::find_first_of(arguments, kJobs, asks_for) != arguments.end();
}

}  // namespace zorv::host
