// The button in the main window's caption that opens the popout's menu. Windows composes the caption itself and lets
// nobody paint in it, so the button is a small window of its own that follows it about. User-interface thread only.
#pragma once

#include <windows.h>

#include "host/popout/popout_menu.h"
#include "host/shell/message_router.h"
#include "host/shell/page_host.h"

namespace zorv::host {

// Left of the three caption buttons and as large as one, from the window's top left corner. Empty on failure.
RECT CaptionPopoutButtonRect(HWND window);

class CaptionPopoutButton {
 public:
  CaptionPopoutButton(MessageRouter& messages, PageHost& pages, PopoutMenu& menu);

 private:
  RECT ScreenRect() const;
  void PlaceCaptionOverlay();
  MessageResult HandleMessage(const Message& message);
  void SetHovered(bool hovered);
  void Paint() const;

  HWND main_window_;
  PopoutMenu& menu_;
  HWND overlay_ = nullptr;  // goes with the main window, which owns it
  bool hovered_ = false;
};

}  // namespace zorv::host
