// Answers the modal dialogs that a window puts up, from inside their own message loops.
#pragma once

#include <windows.h>

#include <functional>

#include "host/shell/message_router.h"

namespace zorv::tests {

// Walks the top-level windows of the system's dialog class, each search going on after the last
// find, and gives null when no visible one belongs to the owner.
inline HWND DialogOf(HWND owner) {
  for (HWND dialog = nullptr; (dialog = FindWindowExW(nullptr, dialog, L"#32770", nullptr));) {
    if (GetWindow(dialog, GW_OWNER) == owner && IsWindowVisible(dialog)) return dialog;
  }
  return nullptr;
}

struct DialogAnswerer {
  // The timer's handler keeps a pointer to this object, which therefore must not move or go away
  // while the timer runs.
  explicit DialogAnswerer(host::MessageRouter& messages) {
    messages.OnTimer(host::IDT_HARNESS_STEP, [this, owner = messages.Window()] {
      const HWND dialog = DialogOf(owner);
      if (!dialog || dialog == last) return;
      // Noted before inspect runs, since the dialog can still be up at the next tick and must not
      // be answered twice.
      last = dialog;
      ++count;
      inspect(dialog);
      PostMessageW(dialog, WM_COMMAND, answer, 0);
    });
    messages.StartTimer(host::IDT_HARNESS_STEP, 10);
  }

  int answer = IDCANCEL;
  std::function<void(HWND dialog)> inspect = [](HWND) {};
  int count = 0;
  HWND last = nullptr;
};

}  // namespace zorv::tests
