/*
 * Fills, erases and paints list boxes whose items are drawn by their owner. The erasing and the
 * painting share the work: EraseListBox covers the area below the last item, and
 * PaintListItemBackground fills the whole rectangle of its item, so no pixel is left to the
 * default erasing.
 */
#include "host/shell/list_box.h"

#include <windowsx.h>

#include <algorithm>

#include "host/render/controls.h"
#include "host/render/gdi.h"
#include "host/render/rect.h"

namespace zorv::host {

void FillListBox(HWND list, std::span<const std::wstring> titles, int selected) {
  // Turning redrawing back on would also show a hidden list.
  const bool visible = IsWindowVisible(list);
  // Read before the reset, which scrolls the list to its top.
  const int top = ListBox_GetTopIndex(list);
  if (visible) SetWindowRedraw(list, FALSE);
  ListBox_ResetContent(list);
  for (const std::wstring& title : titles) ListBox_AddString(list, title.c_str());
  ListBox_SetCurSel(list, selected);
  // Set after the selection, which may scroll the list itself. With 5 titles an old top of 12
  // becomes 4; with none, the -1 becomes 0.
  ListBox_SetTopIndex(list, std::max(0, std::min(top, static_cast<int>(titles.size()) - 1)));
  if (visible) SetWindowRedraw(list, TRUE);
  RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
}

int ListBoxSelection(HWND list) { return ListBox_GetCurSel(list); }

MessageResult EraseListBox(const Message& message, COLORREF background) {
  // A new size needs a full erase, but the message still goes on to the default handling.
  if (message.id == WM_SIZE) InvalidateRect(message.window, nullptr, TRUE);
  if (message.id != WM_ERASEBKGND) return std::nullopt;
  RECT rest = ClientRect(message.window);
  RECT last{};
  if (const int count = ListBox_GetCount(message.window); count > 0) {
    ListBox_GetItemRect(message.window, count - 1, &last);
  }
  // In an empty list last.bottom is 0, so the whole client area is filled.
  TakeTop(rest, last.bottom);
  FillSolid(reinterpret_cast<HDC>(message.wParam), rest, background);
  return TRUE;
}

void PaintListItemBackground(const PaintContext& context, const RECT& rect, UINT state, COLORREF background) {
  const RECT pill = Inset(rect, context.Scale(6), context.Scale(2));
  FillSolid(context.dc, rect, background);
  if (state & (ODS_SELECTED | ODS_HOTLIGHT)) {
    // A selected item under the pointer has both flags and gets the stronger tint.
    const double strength = state & ODS_SELECTED ? 0.11 : 0.05;
    FillRounded(context.dc, pill, context.Scale(5), BlendColor(background, context.theme.TextColor(), strength));
  }
  if (state & ODS_SELECTED) {
    RECT rest = pill;
    const RECT edge = TakeLeft(rest, context.Scale(3));
    // A quarter of the height comes off at the top and the bottom, so a pill 24 pixels high gets a
    // mark of 12.
    FillRounded(context.dc, Inset(edge, 0, Height(edge) / 4), context.Scale(1), context.theme.AccentColor());
  }
  if ((state & ODS_FOCUS) && !(state & ODS_NOFOCUSRECT)) DrawFocusRing(context.dc, pill, context.dpi);
}

}  // namespace zorv::host
