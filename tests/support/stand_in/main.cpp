// The program behind StandInProcess. Its first argument is the StandInKind, as a number.
#include <windows.h>

#include <cstdlib>

#include "tests/support/stand_in/stand_in_process.h"

namespace {

using zorv::tests::StandInKind;

StandInKind kind = StandInKind::kIdle;

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != WM_CLOSE) return DefWindowProcW(window, message, wparam, lparam);
  if (kind != StandInKind::kStubbornWindow) PostQuitMessage(0);
  return 0;
}

void ShowTitledWindow() {
  const WNDCLASSW window_class{.lpfnWndProc = WindowProcedure, .lpszClassName = L"ZorvStandIn"};
  RegisterClassW(&window_class);
  HWND window = CreateWindowExW(0, window_class.lpszClassName, L"Stand-in", WS_OVERLAPPEDWINDOW, 0, 0, 240, 120,
                                nullptr, nullptr, nullptr, nullptr);
  ShowWindow(window, SW_SHOWNOACTIVATE);
}

// The handles stay open until the process ends.
void HoldResources(const char* path) {
  CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS, 0, nullptr);
  HANDLE read_end = nullptr, write_end = nullptr;
  CreatePipe(&read_end, &write_end, nullptr, 0);
  HKEY key = nullptr;
  RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, &key);
}

void ReportReady() {
  const std::wstring name = zorv::tests::StandInReadyEventName(GetCurrentProcessId());
  const zorv::platform::OwnedHandle ready(OpenEventW(EVENT_MODIFY_STATE, FALSE, name.c_str()));
  SetEvent(ready.Get());
}

}  // namespace

int main(int count, char** arguments) {
  if (count > 1) kind = static_cast<StandInKind>(std::atoi(arguments[1]));
  const bool answers_messages = kind == StandInKind::kWindow || kind == StandInKind::kStubbornWindow;
  if (answers_messages || kind == StandInKind::kHungWindow) ShowTitledWindow();
  if (kind == StandInKind::kHolder && count > 2) HoldResources(arguments[2]);
  ReportReady();

  if (answers_messages) {
    for (MSG message; GetMessageW(&message, nullptr, 0, 0) > 0;) DispatchMessageW(&message);
    return 0;
  }
  for (volatile bool busy = kind == StandInKind::kBusy; busy;) {
  }
  Sleep(INFINITE);
}
