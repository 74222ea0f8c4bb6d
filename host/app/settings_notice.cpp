#include "host/app/settings_notice.h"

#include <charconv>
#include <iterator>
#include <optional>
#include <string>

#include "host/render/controls.h"
#include "host/render/translation.h"
#include "host/shell/window_messages.h"
#include "platform/atomic_files.h"
#include "platform/guarded_files.h"

namespace zorv::host {
namespace {

constexpr LPARAM kWhenLastClosed = 1;

struct RefusalTexts {
  const wchar_t* heading;
  const wchar_t* why;
  const wchar_t* whyWhenLastClosed;  // told at the next start
};

// By SaveRefusal.
constexpr RefusalTexts kRefusalTexts[] = {
    {N_(L"Your changes to the settings cannot be saved yet."),
     N_(L"Ruru Zezidov ZORV could not read its settings file, so it started with the default settings and leaves the "
        L"file as it is. As soon as the file can be read, your changes are saved into it; the settings stored there "
        L"return the next time you start the program. If the file still cannot be read when you close the program, "
        L"your changes are not kept."),
     N_(L"When Ruru Zezidov ZORV was last closed, it still could not read its settings file, and left the file as it "
        L"was.")},
    {N_(L"Your changes to the settings cannot be saved."),
     N_(L"Ruru Zezidov ZORV cannot use its settings file, and could not move it aside to start a new one. Your changes "
        L"to the settings apply until you close the program, and are saved as soon as the file can be moved aside."),
     N_(L"When Ruru Zezidov ZORV was last closed, it could not use its settings file, nor move it aside to start a new "
        L"one.")},
    {N_(L"Your changes to the settings cannot be saved."),
     N_(L"Ruru Zezidov ZORV can read its settings file again, but the file holds so many settings of other versions "
        L"that your changes do not fit beside them. The file is left as it is, and the settings stored there return "
        L"the next time you start the program. Your changes apply until you close the program."),
     N_(L"When Ruru Zezidov ZORV was last closed, its settings file held so many settings of other versions that your "
        L"changes did not fit beside them. The file was left as it was.")},
    {N_(L"Your changes to the settings cannot be saved."),
     N_(L"Ruru Zezidov ZORV could not make your changes on the settings stored in its file. The file is left as it "
        L"is, and each further change tries again. Your changes apply until you close the program."),
     N_(L"When Ruru Zezidov ZORV was last closed, it could not make your changes on the settings stored in its file. "
        L"The file was left as it was.")},
};
static_assert(std::size(kRefusalTexts) == static_cast<std::size_t>(SaveRefusal::kChangeFailed) + 1);

std::wstring SettingsRefusalText(SaveRefusal refusal, bool when_last_closed, const std::wstring& path) {
  const RefusalTexts& texts = kRefusalTexts[static_cast<std::size_t>(refusal)];
  const std::wstring heading = when_last_closed ? TranslateText(L"Your last changes to the settings were not saved.")
                                                : TranslateText(texts.heading);
  return heading + L"\r\n\r\n" + TranslateText(when_last_closed ? texts.whyWhenLastClosed : texts.why) + L"\r\n\r\n" +
         path;
}

// Beside the settings file, which the closing run could not write but whose folder it can.
std::wstring LastRunRefusalFile(const std::wstring& settings_path) { return settings_path + L".unsaved"; }

void RememberForNextStart(const std::wstring& settings_path, SaveRefusal refusal) {
  if (settings_path.empty()) return;
  platform::WriteFileAtomically(LastRunRefusalFile(settings_path), std::to_string(static_cast<unsigned>(refusal)));
}

std::optional<SaveRefusal> TakeLastRunRefusal(const std::wstring& settings_path) {
  if (settings_path.empty()) return std::nullopt;
  const std::wstring file = LastRunRefusalFile(settings_path);
  const platform::ReadFileResult read = platform::ReadWholeFile(file, 16);
  if (read.status == platform::ReadFileStatus::kNotFound) return std::nullopt;
  platform::DeleteRegularFile(file);
  unsigned value = 0;
  const char* const end = read.bytes.data() + read.bytes.size();
  const auto [stop, error] = std::from_chars(read.bytes.data(), end, value);
  if (error != std::errc() || stop != end || value > static_cast<unsigned>(SaveRefusal::kChangeFailed)) {
    return std::nullopt;
  }
  return static_cast<SaveRefusal>(value);
}

}  // namespace

void TellWhenSettingsCannotBeSaved(MessageRouter& messages, SettingsStore& settings) {
  settings.OnSaveRefused([&messages, &settings](SaveRefusal refusal) {
    if (messages.IsShuttingDown()) {
      RememberForNextStart(settings.Path(), refusal);
    } else {
      PostMessageW(messages.Window(), WM_APP_SETTINGS_UNSAVED, static_cast<WPARAM>(refusal), 0);
    }
  });
  messages.OnMessage(WM_APP_SETTINGS_UNSAVED, [&messages, &settings](const Message& message) {
    if (message.wParam > static_cast<WPARAM>(SaveRefusal::kChangeFailed)) return;
    const auto refusal = static_cast<SaveRefusal>(message.wParam);
    ShowMessageBox(messages.Window(), SettingsRefusalText(refusal, message.lParam == kWhenLastClosed, settings.Path()),
                   L"Settings", MB_ICONWARNING);
  });
  if (const std::optional<SaveRefusal> refusal = TakeLastRunRefusal(settings.Path())) {
    PostMessageW(messages.Window(), WM_APP_SETTINGS_UNSAVED, static_cast<WPARAM>(*refusal), kWhenLastClosed);
  }
}

}  // namespace zorv::host
