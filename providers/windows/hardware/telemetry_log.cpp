/*
 * Appends one line to the file that an environment variable names, opening and closing it on each
 * call.
 */
#include "providers/windows/hardware/telemetry_log.h"

#include <windows.h>

#include <string>

#include "platform/environment.h"
#include "platform/owned.h"

namespace zorv::providers {

void AppendTelemetryLogLine(const wchar_t* variable, std::string_view text) {
  constexpr std::size_t kLongestPath = 1023;
  const std::wstring path = platform::EnvironmentVariable(variable);
  // An unset variable gives an empty path, which leaves the log off.
  if (path.empty() || path.size() > kLongestPath) return;
  // With append access alone, Windows puts each write at the current end of the file, even while
  // others write to it.
  const platform::OwnedHandle file(CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                               nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return;
  // One write, so that the lines of two threads never run into each other.
  const std::string line = std::string(text) + "\r\n";
  DWORD written = 0;
  WriteFile(file.Get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

}  // namespace zorv::providers
