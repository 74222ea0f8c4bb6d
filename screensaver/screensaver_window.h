// One window of the screensaver: a whole monitor, or the preview in Windows' settings. When one is dismissed, the
// program ends.
#pragma once

#include <windows.h>

#include <optional>

#include "platform/owned.h"
#include "screensaver/tube_renderer.h"

namespace zorv::host::screensaver {

class ScreenSaverWindow {
 public:
  // Full screen without a `preview_parent`. Throws when the window or its renderer cannot be made.
  ScreenSaverWindow(const RECT& bounds, HWND preview_parent);
  ScreenSaverWindow(const ScreenSaverWindow&) = delete;
  ScreenSaverWindow& operator=(const ScreenSaverWindow&) = delete;

  HWND Handle() const { return window_.Get(); }

  // False when the window has gone.
  bool Draw(const ScreenSaverMetrics& metrics, bool last_window);

 private:
  static LRESULT CALLBACK ScreenSaverWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  std::optional<LRESULT> HandleFullScreenMessage(UINT message, WPARAM wparam) const;
  bool CursorHasMoved() const;

  HWND preview_parent_;
  POINT first_cursor_{};
  platform::OwnedWindow window_;
  std::optional<TubeRenderer> renderer_;
};

}  // namespace zorv::host::screensaver
