// Starts a process for a test. On a busy machine a start now and then fails although nothing is wrong with the
// program (Wine answers ERROR_INTERNAL_ERROR), which is no verdict on the test, so a start is tried a few times. Only
// the start is tried again, never what the started process then does.
#pragma once

#include <windows.h>

#include <cstdio>
#include <string>

namespace zorv::tests {

struct ProcessStart {
  const wchar_t* application = nullptr;
  BOOL inherit_handles = FALSE;
  DWORD flags = 0;
};

// Fills `started` and returns true, or returns false with the last error of the last try set.
inline bool StartProcess(std::wstring command_line, STARTUPINFOW& startup, PROCESS_INFORMATION& started,
                         const ProcessStart& how = {}) {
  constexpr int kTries = 5;
  constexpr DWORD kPauseMs = 200;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    if (attempt > 0) Sleep(kPauseMs);
    // CreateProcessW may write into the command line, so each try gets a fresh copy.
    std::wstring writable = command_line;
    if (CreateProcessW(how.application, writable.data(), nullptr, nullptr, how.inherit_handles, how.flags, nullptr,
                       nullptr, &startup, &started)) {
      return true;
    }
    const DWORD error = GetLastError();
    std::fprintf(stderr, "A test's process did not start (try %d of %d): error %lu\n", attempt + 1, kTries, error);
    SetLastError(error);
  }
  return false;
}

}  // namespace zorv::tests
