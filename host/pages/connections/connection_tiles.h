// The strip above the list of connections: five tiles, the first three of them buttons, and the filter's six
// segments. User-interface thread only.
#pragma once

#include <windows.h>

#include <array>
#include <functional>
#include <span>
#include <string>

#include "host/pages/connections/connection_map.h"
#include "host/pages/connections/connection_rows.h"
#include "host/shell/page_host.h"

namespace zorv::host {

class ConnectionTiles {
 public:
  static constexpr int kHeight = 122;

  struct Figures {
    ConnectionCounts counts;
    std::wstring traffic;
    ConnectionScopeFilter filter = ConnectionScopeFilter::kAll;
    InventoryState state = InventoryState::kCollecting;
  };

  ConnectionTiles(MessageRouter& messages, PageHost& pages, std::function<void(ConnectionScopeFilter)> on_filter);

  std::span<const HWND> Windows() const { return windows_; }
  void Place(const RECT& area, int dpi);
  void Show(Figures figures);

 private:
  static constexpr int kButtonCount = 9;

  HWND Strip() const { return windows_.back(); }
  void PaintConnectionTiles(const PaintContext& context, const RECT& bounds) const;
  void PaintConnectionButton(int index, HDC dc) const;
  MessageResult HandleButtonMessage(int index, const Message& message) const;

  Figures figures_;
  std::array<HWND, kButtonCount + 1> windows_{};  // the strip last, which puts it under the buttons
};

}  // namespace zorv::host
