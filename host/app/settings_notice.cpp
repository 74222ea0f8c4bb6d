#include "host/app/settings_notice.h"

#include "host/render/controls.h"
#include "host/render/translation.h"
#include "host/shell/window_messages.h"

namespace zorv::host {
namespace {

std::wstring SettingsRefusalText(SaveRefusal refusal, const std::wstring& path) {
  std::wstring heading = TranslateText(L"Your changes to the settings cannot be saved.");
  std::wstring why;
  switch (refusal) {
    case SaveRefusal::kUnreadable:
      heading = TranslateText(L"Your changes to the settings cannot be saved yet.");
      why = TranslateText(
          L"Ruru Zezidov ZORV could not read its settings file, so it started with the default settings and leaves "
          L"the file as it is. As soon as the file can be read, your changes are saved into it; the settings stored "
          L"there return the next time you start the program. If the file still cannot be read when you close the "
          L"program, your changes are not kept.");
      break;
    case SaveRefusal::kNotMovedAside:
      why = TranslateText(
          L"Ruru Zezidov ZORV cannot use its settings file, and could not move it aside to start a new one. Your "
          L"changes to the settings apply until you close the program, and are saved as soon as the file can be "
          L"moved aside.");
      break;
    case SaveRefusal::kNoRoom:
      why = TranslateText(
          L"Ruru Zezidov ZORV can read its settings file again, but the file holds so many settings of other "
          L"versions that your changes do not fit beside them. The file is left as it is, and the settings stored "
          L"there return the next time you start the program. Your changes apply until you close the program.");
      break;
  }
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
