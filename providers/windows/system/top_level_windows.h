// The top-level windows that stand for a program: visible, and owned by no other window. Usable from any thread.
#pragma once

#include <windows.h>

#include <exception>

namespace zorv::providers {

inline bool IsMainWindow(HWND window) { return IsWindowVisible(window) && !GetWindow(window, GW_OWNER); }

// 0 when the window has gone.
inline DWORD WindowProcessId(HWND window) {
  DWORD pid = 0;
  return GetWindowThreadProcessId(window, &pid) != 0 ? pid : 0;
}

// Calls `visit(window)` until it returns false. True when every window was visited.
template <typename Visit>
bool ForEachTopLevelWindow(Visit visit) {
  struct Context {
    Visit& visit;
    std::exception_ptr escaped;  // held back from unwinding through Windows
  } context{visit};
  const WNDENUMPROC callback = [](HWND window, LPARAM parameter) -> BOOL {
    auto& shared = *reinterpret_cast<Context*>(parameter);
    try {
      return shared.visit(window);
    } catch (...) {
      shared.escaped = std::current_exception();
      return FALSE;
    }
  };
  const bool finished = EnumWindows(callback, reinterpret_cast<LPARAM>(&context));
  if (context.escaped) std::rethrow_exception(context.escaped);
  return finished;
}

}  // namespace zorv::providers
