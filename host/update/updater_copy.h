// A program cannot be replaced while it runs, so a copy of it installs the update. This starts the copy, and both
// writes and reads the command line that tells it what to do.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <string_view>

#include "core/model/process_key.h"
#include "host/update/publisher_signature.h"
#include "host/update/release_manifest.h"

namespace zorv::host {

inline constexpr std::wstring_view kInstallUpdateOption = L"--install-update";

struct UpdateOrder {
  core::ProcessKey parent;
  ReleaseChannel release;
  HWND mainWindow = nullptr;
  std::string language;
};

std::wstring FormatUpdateOrder(const UpdateOrder& order);
// `arguments` begin with the option.
std::optional<UpdateOrder> ParseUpdateOrder(std::span<const std::wstring> arguments);

// So that CommandLineToArgvW gives the text back unchanged.
std::wstring QuoteCommandLineArgument(std::wstring_view text);
// In the program's own folder, and without waiting for it.
bool LaunchProgram(const std::wstring& image, const std::wstring& arguments);

// Whom the start of the updater copy trusts, and how it runs the copy. The program always uses these as they stand.
struct UpdaterLaunch {
  Publisher publisher;
  std::function<bool(const std::wstring& image, const std::wstring& arguments)> launch = LaunchProgram;
};

// Checks the program's own signature first, which may wait for the network: not for the user-interface thread.
// After a stop request it copies and starts nothing, and leaves no folder behind. A stop request that meets the
// launch returns only once that has ended, so `launch` must not wait for whoever asks for the stop.
bool StartUpdaterCopy(HWND main_window, const ReleaseChannel& release, std::string_view language,
                      const UpdaterLaunch& how, const std::stop_token& stop = {});
// With the publisher that the build names.
bool StartPublishedUpdaterCopy(HWND main_window, const ReleaseChannel& release, std::string_view language,
                               const std::stop_token& stop);

}  // namespace zorv::host
