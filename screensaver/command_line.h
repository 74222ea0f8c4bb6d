// The command lines with which Windows, and the main program, start a screensaver.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace zorv::host::screensaver {

enum class ScreenSaverMode { kConfigure = 0, kRun = 1, kPreview = 2, kInvalid = 3 };

struct ScreenSaverCommandLine {
  ScreenSaverMode mode = ScreenSaverMode::kInvalid;
  std::uint64_t window = 0;  // the preview's parent, or the owner of the configure message
  bool manual = false;       // started from the main program

  bool operator==(const ScreenSaverCommandLine&) const = default;
};

// `arguments` are those after the program's name.
ScreenSaverCommandLine ParseScreenSaverCommandLine(std::span<const std::wstring> arguments);

}  // namespace zorv::host::screensaver
