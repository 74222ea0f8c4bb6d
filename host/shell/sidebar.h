// The wordmark, the list of pages and the Settings button at the left of the main window.
// User-interface thread only.
#pragma once

#include <windows.h>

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
  void SetHovered(int index);

  PageHost& pages_;
  int hovered_ = -1;
  HWND wordmark_ = nullptr;
  HWND list_ = nullptr;
  HWND settings_button_ = nullptr;
};

}  // namespace zorv::host
