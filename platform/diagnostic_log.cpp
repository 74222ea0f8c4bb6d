#include "platform/diagnostic_log.h"

#include <windows.h>

#include <mutex>

#include "platform/environment.h"
#include "platform/owned.h"

namespace zorv::platform {

std::wstring DiagnosticLogPath(const wchar_t* variable) {
  constexpr std::size_t kLongestPath = 1023;
  std::wstring path = EnvironmentVariable(variable);
  if (path.size() > kLongestPath) path.clear();
  return path;
}

void AppendLogLine(const std::wstring& path, std::string_view text) {
  if (path.empty()) return;
  // Windows appends each write whole, but Wine seeks to the end and then writes, where another thread's line can land
  // in between: the threads of this program take turns.
  [[clang::no_destroy]] static std::mutex turn;
  const std::lock_guard lock(turn);
  const OwnedHandle file(CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                     OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return;
  const std::string line = std::string(text) + "\r\n";
  DWORD written = 0;
  WriteFile(file.Get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

}  // namespace zorv::platform
