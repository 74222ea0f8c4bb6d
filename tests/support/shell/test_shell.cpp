/*
 * Feeds the shell made-up snapshots and runs its message loop by hand, since the test itself
 * occupies the window's thread.
 */
#include "tests/support/shell/test_shell.h"

#include "tests/support/full_machine.h"

namespace zorv::tests {
namespace {

constexpr ULONGLONG kPatienceMs = 10'000;
constexpr DWORD kPollMs = 10;

void DispatchWaitingMessages() {
  // PeekMessageW also removes WM_QUIT, which Close relies on.
  for (MSG message; PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

}  // namespace

std::shared_ptr<core::SystemSnapshot> FullMachineSource::Collect(const core::SampleRequest& request) {
  return MakeFullMachineSnapshot({.sequence = request.sequence});
}

void TestShell::Close() {
  messages.Quit(0);
  DispatchWaitingMessages();  // or the next test's message loop would find the request to quit
}

bool TestShell::PumpUntil(const std::function<bool()>& condition) {
  const ULONGLONG deadline = GetTickCount64() + kPatienceMs;
  for (DispatchWaitingMessages(); !condition(); DispatchWaitingMessages()) {
    if (GetTickCount64() >= deadline) return false;
    // Wakes for a message or after kPollMs, so a condition that changes without any message is
    // noticed too.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, kPollMs, QS_ALLINPUT);
  }
  return true;
}

}  // namespace zorv::tests
