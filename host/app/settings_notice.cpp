#include "host/app/settings_notice.h"

#include "host/render/controls.h"
#include "host/render/translation.h"
#include "host/shell/window_messages.h"

namespace zorv::host {
namespace {

std::wstring SettingsRefusalText(SaveRefusal refusal, const std::wstring& path) {
  const bool unreadable = refusal == SaveRefusal::kUnreadable;
  const std::wstring heading = unreadable ? TranslateText(L"Your changes to the settings cannot be saved yet.")
                                          : TranslateText(L"Your changes to the settings cannot be saved.");
  const std::wstring why =
      unreadable
          ? TranslateText(
                L"Ruru Zezidov ZORV could not read its settings file, so it started with the default settings and "
                L"leaves the file as it is. As soon as the file can be read, your changes are saved into it; the "
                L"settings stored there return the next time you start the program. If the file still cannot be "
                L"read when you close the program, your changes are not kept.")
          : TranslateText(
                L"Ruru Zezidov ZORV cannot use its settings file, and could not move it aside to start a new "
                L"one. Your changes to the settings apply until you close the program, and are saved as "
                L"soon as the file can be moved aside.");
  return heading + L"\r\n\r\n" + why + L"\r\n\r\n" + path;
}

}  // namespace

void TellWhenSettingsCannotBeSaved(MessageRouter& messages, SettingsStore& settings) {
  settings.OnSaveRefused([&messages](SaveRefusal refusal) {
    if (!messages.IsShuttingDown()) {
      PostMessageW(messages.Window(), WM_APP_SETTINGS_UNSAVED, static_cast<WPARAM>(refusal), 0);
    }
  });
  messages.OnMessage(WM_APP_SETTINGS_UNSAVED, [&messages, &settings](const Message& message) {
    const auto refusal = static_cast<SaveRefusal>(message.wParam);
    ShowMessageBox(messages.Window(), SettingsRefusalText(refusal, settings.Path()), L"Settings", MB_ICONWARNING);
  });
}

}  // namespace zorv::host
