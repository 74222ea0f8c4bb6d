// Typing a certain word on the Settings page brings up a picture and a short tune. User-interface thread only.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>

#include "host/pages/settings/settings_form.h"
#include "host/shell/message_router.h"

namespace Gdiplus {
class Bitmap;
}

namespace zorv::host {

class InterludeWord {
 public:
  // True when the character completes the word.
  bool Type(wchar_t character, std::uint64_t now_ms);
  void Reset() { matched_ = 0; }

 private:
  std::size_t matched_ = 0;
  std::uint64_t last_key_ms_ = 0;
};

class IClipPlayer {
 public:
  virtual ~IClipPlayer() = default;

  // False when the clip cannot be played. Otherwise WM_APP_INTERLUDE_MEDIA follows: with 1 at its end, 0 on an error.
  virtual bool Play(std::string_view m4a) = 0;
  virtual void Stop() = 0;
};

std::unique_ptr<IClipPlayer> MakeMediaFoundationClipPlayer(HWND main_window);

class SettingsInterlude {
 public:
  SettingsInterlude(MessageRouter& messages, std::unique_ptr<IClipPlayer> player,
                    std::function<void(SettingsForm::Cover)> show_cover);
  ~SettingsInterlude();

  // For each character typed while the Settings page is current. True swallows it.
  bool SettingsInterludeKeyFilter(wchar_t character);
  void StopSettingsInterlude();

 private:
  void StartSettingsInterlude();
  void PaintSettingsInterlude(HDC dc, const RECT& bounds, int dpi) const;

  MessageRouter& messages_;
  std::unique_ptr<IClipPlayer> player_;
  std::function<void(SettingsForm::Cover)> show_cover_;
  InterludeWord word_;
  std::unique_ptr<Gdiplus::Bitmap> picture_;  // while it runs
};

}  // namespace zorv::host
