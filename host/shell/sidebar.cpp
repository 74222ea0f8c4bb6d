/*
 * Shows the wordmark, page list and Settings button as three owner-drawn child controls. PageHost
 * holds the current page: a click asks it to select one, and its notification comes back to
 * ShowCurrentPage, which updates the highlight. Restyle supplies the row titles and heights, so
 * the list has no rows before it first runs. Mouse messages on the list maintain a separate
 * hovered row, which the drawing code reads.
 */
#include "host/shell/sidebar.h"

#include <windowsx.h>

#include <utility>

#include "host/render/gdi.h"
#include "host/render/rect.h"
#include "host/render/translation.h"
#include "host/render/wordmark.h"
#include "host/shell/command_ids.h"
#include "host/shell/control_ids.h"
#include "host/shell/list_box.h"

namespace zorv::host {
namespace {

constexpr int kWordmarkHeight = 56;
constexpr int kRowHeight = 34;
constexpr int kFootMargin = 6;
// A row's index is also its PageIndex value, so the listed pages must be the ones numbered below
// kSettings.
constexpr int kListedPages = static_cast<int>(PageIndex::kSettings);  // Settings has its own button

// The background covers the whole row before slices are cut from the left. The margin takes 18
// DIPs, the glyph 18 and the gap 12, so the text starts at 48.
void PaintPageRow(const PaintContext& context, RECT rect, PageIndex page, UINT state) {
  const Theme& theme = context.theme;
  const bool selected = state & ODS_SELECTED;
  PaintListItemBackground(context, rect, state, theme.PanelBackgroundColor());
  TakeLeft(rect, context.Scale(18));
  DrawGlyph(context.dc, PageGlyph(page), TakeLeft(rect, context.Scale(18)),
            selected ? theme.AccentColor() : theme.SecondaryTextColor());
  DrawTextClipped(context.dc, PageName(page), Inset(rect, context.Scale(12), 0),
                  {selected ? context.fonts.bodyStrong : context.fonts.body, theme.TextColor()});
}

}  // namespace

void PaintLogoVideoFrame(const PaintContext& context, const RECT& rect) {
  FillSolid(context.dc, rect, context.theme.PanelBackgroundColor());
  DrawWordmark(context, rect);
}

Sidebar::Sidebar(MessageRouter& messages, PageHost& pages) : pages_(pages) {
  const HWND parent = messages.Window();
  wordmark_ = CreateWindowTranslated({.className = L"STATIC",
                                      .title = L"ZORV",
                                      .style = WS_CHILD | SS_OWNERDRAW,
                                      .parent = parent,
                                      .id = IDC_WORDMARK});
  list_ = CreateWindowTranslated(
      {.className = L"LISTBOX", .style = kListBoxStyle | LBS_OWNERDRAWFIXED, .parent = parent, .id = IDC_SIDEBAR},
      [this](const Message& message) { return HandleListMessage(message); });
  settings_button_ = CreateWindowTranslated(
      {.className = L"BUTTON", .style = WS_CHILD | WS_TABSTOP | BS_OWNERDRAW, .parent = parent, .id = IDC_SETTINGS});

  for (const int id : {IDC_WORDMARK, IDC_SIDEBAR, IDC_SETTINGS}) {
    messages.OnControl(id, [this](const Message& message) { return HandleNotification(message); });
  }
  // Forwarded to the menu command, so the button and the menu item take the same path.
  messages.OnCommand(IDC_SETTINGS, [&messages] { messages.RunCommand(IDM_SETTINGS); });
  pages.OnPageSelected([this] { ShowCurrentPage(); });
  pages.OnRestyle([this] { Restyle(); });
}

void Sidebar::Layout(RECT area, int dpi) {
  // Decided first, because the Take calls below shrink the area.
  const int show = IsEmpty(area) ? SW_HIDE : SW_SHOWNA;
  PlaceWindow(wordmark_, TakeTop(area, ScaleForDpi(kWordmarkHeight, dpi)));
  TakeBottom(area, ScaleForDpi(kFootMargin, dpi));
  PlaceWindow(settings_button_, TakeBottom(area, ScaleForDpi(kRowHeight, dpi)));
  TakeBottom(area, ScaleForDpi(kFootMargin, dpi));
  // The list gets what is left: at 96 DPI, a height of 600 leaves 600 - 56 - 6 - 34 - 6 = 498.
  PlaceWindow(list_, area);
  for (const HWND window : {wordmark_, list_, settings_button_}) {
    ShowWindow(window, show);
    InvalidateRect(window, nullptr, FALSE);
  }
}

void Sidebar::Restyle() {
  std::vector<std::wstring> titles;
  for (int i = 0; i < kListedPages; ++i) titles.push_back(TranslateText(PageName(static_cast<PageIndex>(i))));
  ListBox_SetItemHeight(list_, 0, ScaleForDpi(kRowHeight, WindowDpi(list_)));
  // Refilled without a selection; ShowCurrentPage at the end puts it back.
  FillListBox(list_, titles, -1);
  SetWindowTextTranslated(settings_button_, PageName(PageIndex::kSettings));
  ShowCurrentPage();
}

void Sidebar::ShowCurrentPage() {
  const auto page = static_cast<int>(pages_.CurrentPage());
  // Settings has no row, so -1 clears the selection. Setting it from code sends no LBN_SELCHANGE,
  // so this doesn't lead back into SelectPage.
  ListBox_SetCurSel(list_, page < kListedPages ? page : -1);
  InvalidateRect(settings_button_, nullptr, FALSE);
}

MessageResult Sidebar::HandleListMessage(const Message& message) {
  if (message.id == WM_MOUSEMOVE) {
    FollowCursor(message.lParam);
  } else if (message.id == WM_MOUSELEAVE) {
    // Windows ends leave tracking once it has sent this message. Clearing the flag makes the next
    // move ask for it again.
    cursor_over_ = false;
    SetHovered(-1);
  }
  return EraseListBox(message, CurrentTheme().PanelBackgroundColor());
}

MessageResult Sidebar::HandleNotification(const Message& message) {
  if (message.id == WM_COMMAND && LOWORD(message.wParam) == IDC_SIDEBAR) {
    const int selected = ListBoxSelection(list_);
    if (HIWORD(message.wParam) != LBN_SELCHANGE || selected < 0) return 0;
    pages_.SelectPage(static_cast<PageIndex>(selected));
    // A negative key state means the key is down. While the arrow keys step through the list,
    // focus stays there so that the next press still works; a click moves it to the page.
    const bool by_keyboard = GetKeyState(VK_UP) < 0 || GetKeyState(VK_DOWN) < 0;
    if (!by_keyboard) pages_.FocusContent();
    return 0;
  }
  if (message.id != WM_DRAWITEM) return std::nullopt;

  const auto& item = message.Data<DRAWITEMSTRUCT>();
  const auto index = static_cast<int>(item.itemID);
  // Checked for the list alone, since itemID has no meaning for the button and the static control.
  if (item.CtlID == IDC_SIDEBAR && index < 0) return TRUE;
  const BufferedDc buffer(item.hDC, item.rcItem);
  const PaintContext context{buffer.Get(), WindowDpi(list_)};
  if (item.CtlID == IDC_WORDMARK) {
    PaintLogoVideoFrame(context, item.rcItem);
  } else if (item.CtlID == IDC_SETTINGS) {
    const bool current = pages_.CurrentPage() == PageIndex::kSettings;
    // A button has no lasting selection, so the current page is marked by adding ODS_SELECTED.
    // Windows sets the same flag while the button is pressed, which gives it the same look.
    PaintPageRow(context, item.rcItem, PageIndex::kSettings, item.itemState | (current ? ODS_SELECTED : 0));
  } else {
    PaintPageRow(context, item.rcItem, static_cast<PageIndex>(index),
                 item.itemState | (index == hovered_ ? ODS_HOTLIGHT : 0));
  }
  return TRUE;
}

// The first move after arriving just records the position and asks for WM_MOUSELEAVE. If the
// cursor arrives at (40, 100), further moves reported there light nothing; one to (40, 101)
// empties arrived_at_, and from then on each position counts, even (40, 100) again.
void Sidebar::FollowCursor(LPARAM position) {
  if (!std::exchange(cursor_over_, true)) {
    TRACKMOUSEEVENT tracking = {sizeof(tracking), TME_LEAVE, list_};
    TrackMouseEvent(&tracking);
    arrived_at_ = position;
  }
  if (arrived_at_ == position) return;
  arrived_at_.reset();
  const LRESULT hit = SendMessageW(list_, LB_ITEMFROMPOINT, 0, position);
  // The low word names the nearest item even for a point outside, which a nonzero high word
  // reveals.
  SetHovered(HIWORD(hit) == 0 ? LOWORD(hit) : -1);
}

void Sidebar::SetHovered(int index) {
  if (index == hovered_) return;
  // The braces are evaluated left to right, so the old row comes first and hovered_ is already
  // updated before any repaint. Going from 2 to 5 redraws those two rows; -1 is skipped.
  for (const int changed : {std::exchange(hovered_, index), index}) {
    if (RECT rect; changed >= 0 && ListBox_GetItemRect(list_, changed, &rect) != LB_ERR) {
      InvalidateRect(list_, &rect, FALSE);
    }
  }
}

}  // namespace zorv::host
