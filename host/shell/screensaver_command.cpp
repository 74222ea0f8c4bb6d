#include "host/shell/screensaver_command.h"

#include "host/render/controls.h"
#include "host/render/translation.h"
#include "host/shell/command_ids.h"
#include "platform/environment.h"
#include "platform/paths.h"

namespace zorv::host {
namespace {

void StartScreensaver(HWND owner) {
  if (const HWND running = FindWindowExW(nullptr, nullptr, L"ZORV.NativeScreenSaver", nullptr)) {
    SetForegroundWindow(running);
    return;
  }

  const std::wstring program = platform::JoinPath(platform::ProgramFolder(), L"ZORV.scr");
  std::wstring command_line = L'"' + program + L"\" /s --manual";
  STARTUPINFOW startup = {.cb = sizeof(startup)};
  PROCESS_INFORMATION started{};
  if (CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                     &started)) {
    const platform::OwnedHandle process(started.hProcess), thread(started.hThread);
    AllowSetForegroundWindow(started.dwProcessId);
    return;
  }
  const DWORD error = GetLastError();
  const std::wstring text =
      error == ERROR_FILE_NOT_FOUND
          ? FormatPlaceholders(L"The screensaver was not found:\n%1", {program})
          : FormatPlaceholders(L"The screensaver could not be started (error %1).", {std::to_wstring(error)});
  ShowMessageBox(owner, text, N_(L"ZORV Screensaver"), MB_OK | MB_ICONWARNING);
}

}  // namespace

void AddScreensaverCommand(MessageRouter& messages, MenuBar& menus) {
  menus.AddCommand(MenuSlot::kViewScreensaver, IDM_SCREENSAVER, N_(L"Scree&nsaver\tF12"),
                   [window = messages.Window()] { StartScreensaver(window); });
  // A filter rather than a shortcut, so that it works in every window of the program.
  messages.AddInputFilter([&messages](const MSG& message) {
    if (message.message != WM_KEYDOWN || message.wParam != VK_F12) return false;
    if (!(HIWORD(message.lParam) & KF_REPEAT)) messages.RunCommand(IDM_SCREENSAVER);
    return true;
  });
}

}  // namespace zorv::host
