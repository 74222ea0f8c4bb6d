// The band above the page: its title at the left, the search box and its buttons at the right.
// User-interface thread only.
#pragma once

#include <windows.h>

#include <array>
#include <string_view>

#include "host/render/paint_context.h"
#include "host/render/ui_fonts.h"
#include "host/shell/page_host.h"

namespace zorv::host {

// A page's title that is too long for `width` steps down in its own face, so that it still looks as every other
// page's does; below the smallest step it loses its end.
HFONT FittingTitleFont(const UiFonts& fonts, std::wstring_view title, int width, int dpi);

class Toolbar {
 public:
  static constexpr int kHeight = 56;

  Toolbar(MessageRouter& messages, PageHost& pages);

  void Layout(const RECT& area);
  // What lies between the controls, on the main window itself.
  void Paint(const PaintContext& context) const;

 private:
  struct Button {
    HWND window = nullptr;
    const wchar_t* caption = nullptr;  // null while the page does not offer it
    bool dispensable = false;          // the menu bar has it too, so it gives way in a narrow window
  };

  void UpdateCommandStrip();
  void Restyle();
  void Arrange();
  MessageResult HandleSearchMessage(const Message& message);
  MessageResult HandleSearchNotification(const Message& message);

  PageHost& pages_;
  PageCommands commands_;
  RECT area_{};
  RECT title_rect_{};
  RECT search_rect_{};
  HWND search_ = nullptr;
  std::array<Button, 4> buttons_;
};

}  // namespace zorv::host
