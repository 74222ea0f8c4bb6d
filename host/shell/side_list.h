// The list at the left of a graphical page. One control, lent to whichever page is current.
// User-interface thread only.
#pragma once

#include <windows.h>

#include <span>
#include <string>

#include "host/render/paint_context.h"
#include "host/shell/page_host.h"

namespace zorv::host {

class ISideListOwner {
 public:
  virtual ~ISideListOwner() = default;

  virtual int ItemHeight() const = 0;  // DIPs
  // Over the background, which the list has painted.
  virtual void PaintItem(const PaintContext& context, const RECT& rect, int index, bool selected) = 0;
  virtual void OnItemSelected(int index) = 0;
  // The list box's own messages, for dragging and context menus.
  virtual MessageResult HandleListInput(const Message& /*message*/) { return std::nullopt; }
};

class SideList {
 public:
  SideList(MessageRouter& messages, PageHost& pages);

  HWND Window() const { return window_; }

  // Keeps the scroll position. The titles are what assistive tools read; the owner paints what the eye sees.
  void Fill(ISideListOwner& owner, std::span<const std::wstring> titles, int selected);
  int Count() const;
  int Selected() const;  // -1 for none
  void Select(int index);
  void Invalidate();

  // For a page's Layout: places the list at the left of `area`, and returns the rest.
  RECT Place(RECT area, int dpi);

 private:
  MessageResult HandleNotification(const Message& message);

  ISideListOwner* owner_ = nullptr;
  HWND window_ = nullptr;
};

}  // namespace zorv::host
