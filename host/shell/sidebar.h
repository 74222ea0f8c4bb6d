// The wordmark, the list of pages and the Settings button at the left of the main window.
// User-interface thread only.
#pragma once

#include <windows.h>

#include <optional>

#include "host/render/paint_context.h"
#include "host/shell/page_host.h"

namespace zorv::host {

void PaintLogoVideoFrame(const PaintContext& context, const RECT& rect);

class Sidebar {
 public:
  Sidebar(MessageRouter& messages, PageHost& pages);

  // An empty area hides it.
  void Layout(RECT area, int dpi);

 private:
  void Restyle();
  void ShowCurrentPage();
  MessageResult HandleListMessage(const Message& message);
  MessageResult HandleNotification(const Message& message);
  void FollowCursor(LPARAM position);
  void SetHovered(int index);

  PageHost& pages_;
  int hovered_ = -1;
  bool cursor_over_ = false;
  // Where the cursor came over the list. A window that appears under a resting cursor, as the main window does at
  // start, is told of a move as well; no row lights for that, or one would look chosen beside the page that is.
  std::optional<LPARAM> arrived_at_;
  HWND wordmark_ = nullptr;
  HWND list_ = nullptr;
  HWND settings_button_ = nullptr;
};

}  // namespace zorv::host
