// A file name query that answers as Windows does for a file opened for synchronous I/O while a call on it waits: not
// before the test lets it go, which it should do before it ends.
#pragma once

#include <windows.h>

#include <string>

namespace zorv::tests {

inline HANDLE SilentFileNameRelease() {
  static const HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  return release;
}

inline std::string SilentFileName(void*) {
  WaitForSingleObject(SilentFileNameRelease(), INFINITE);
  return "late";
}

}  // namespace zorv::tests
