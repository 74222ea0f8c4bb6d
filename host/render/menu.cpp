#include "host/render/menu.h"

#include <commctrl.h>

#include <cstdint>
#include <vector>

#include "host/render/gdi.h"
#include "host/render/glyphs.h"
#include "host/render/paint_context.h"
#include "host/render/rect.h"
#include "host/render/text.h"
#include "host/render/translation.h"

namespace zorv::host {
namespace {

constexpr int kItemHeight = 26;
constexpr int kSeparatorHeight = 9;
constexpr int kMarkWidth = 30;
constexpr int kArrowWidth = 22;
constexpr int kShortcutGap = 24;
constexpr int kGlyphSize = 14;
constexpr int kBarPadding = 4;
constexpr UINT kLabelFormat = DT_SINGLELINE | DT_VCENTER;

int menus_being_tracked = 0;

// Items keep their text in the menu, where assistive tools read it. WM_MEASUREITEM names no menu, so an item's data
// is its menu's handle, of which only 32 bits count, and a serial number. Nothing has to be freed.
ULONG_PTR MakeItemData(HMENU menu) {
  static std::uint32_t serial = 0;
  return ULONG_PTR{HandleToULong(menu)} << 32 | ++serial;
}
HMENU MenuOfItemData(ULONG_PTR data) { return static_cast<HMENU>(LongToHandle(static_cast<LONG>(data >> 32))); }

struct Item {
  std::wstring label;
  std::wstring shortcut;
  UINT type = 0;
  UINT state = 0;
  bool hasSubmenu = false;

  HFONT Font(const UiFonts& fonts) const { return state & MFS_DEFAULT ? fonts.bodyStrong : fonts.body; }
};

MENUITEMINFOW ItemInfo(HMENU menu, int position) {
  MENUITEMINFOW info{.cbSize = sizeof(info), .fMask = MIIM_FTYPE | MIIM_STATE | MIIM_SUBMENU | MIIM_DATA | MIIM_STRING};
  GetMenuItemInfoW(menu, position, TRUE, &info);
  return info;
}

Item ReadItem(HMENU menu, int position) {
  MENUITEMINFOW info = ItemInfo(menu, position);
  std::wstring text(info.cch, L'\0');
  info.dwTypeData = text.data();
  ++info.cch;
  GetMenuItemInfoW(menu, position, TRUE, &info);
  const std::size_t tab = text.find(L'\t');
  return {text.substr(0, tab), tab == text.npos ? L"" : text.substr(tab + 1), info.fType, info.fState,
          info.hSubMenu != nullptr};
}

std::optional<Item> FindItem(ULONG_PTR data) {
  const HMENU menu = MenuOfItemData(data);
  for (int position = 0, count = GetMenuItemCount(menu); position < count; ++position) {
    if (ItemInfo(menu, position).dwItemData == data) return ReadItem(menu, position);
  }
  return std::nullopt;
}

void Append(HMENU menu, MENUITEMINFOW info, std::wstring text) {
  info.cbSize = sizeof(info);
  info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_DATA | (text.empty() ? 0 : MIIM_STRING);
  info.fType |= MFT_OWNERDRAW;
  info.dwItemData = MakeItemData(menu);
  info.dwTypeData = text.data();
  InsertMenuItemW(menu, GetMenuItemCount(menu), TRUE, &info);
}

std::wstring TranslateItemText(std::wstring_view english) {
  std::wstring whole = TranslateText(english);
  const std::size_t tab = english.find(L'\t');
  if (whole != english || tab == english.npos) return whole;
  return TranslateText(english.substr(0, tab)).append(english.substr(tab));
}

// A menu keeps the brush that it is given, so the brushes of earlier themes stay until they are replaced in turn.
void SetMenuBackground(HMENU menu, bool is_bar) {
  struct Background {
    COLORREF color = CLR_INVALID;
    platform::OwnedBrush brush, previous;
  };
  static Background bar, popup;
  Background& background = is_bar ? bar : popup;
  const COLORREF color = is_bar ? CurrentTheme().PanelBackgroundColor() : CurrentTheme().RaisedColor();
  if (std::exchange(background.color, color) != color) {
    background.previous = std::exchange(background.brush, platform::OwnedBrush(CreateSolidBrush(color)));
  }
  MENUINFO info{.cbSize = sizeof(info), .fMask = MIM_BACKGROUND};
  if (!GetMenuInfo(menu, &info) || info.hbrBack == background.brush.Get()) return;
  info.hbrBack = background.brush.Get();
  SetMenuInfo(menu, &info);
}

MessageResult MeasureItem(HWND owner, MEASUREITEMSTRUCT& measure) {
  const std::optional item = measure.CtlType == ODT_MENU ? FindItem(measure.itemData) : std::nullopt;
  if (!item) return std::nullopt;
  const PaintContext context{nullptr, WindowDpi(owner)};
  int width = MeasureText(item->Font(context.fonts), item->label, 0, kLabelFormat).cx;
  if (MenuOfItemData(measure.itemData) == GetMenu(owner)) {
    measure.itemWidth = width + context.Scale(kBarPadding);
    measure.itemHeight = GetSystemMetricsForDpi(SM_CYMENU, context.dpi);
    return TRUE;
  }
  if (!item->shortcut.empty())
    width += context.Scale(kShortcutGap) + MeasureText(context.fonts.body, item->shortcut).cx;
  measure.itemWidth = width + context.Scale(kMarkWidth + kArrowWidth);
  measure.itemHeight = context.Scale(item->type & MFT_SEPARATOR ? kSeparatorHeight : kItemHeight);
  return TRUE;
}

UINT LabelFormat(UINT draw_state) { return kLabelFormat | (draw_state & ODS_NOACCEL ? DT_HIDEPREFIX : 0); }

void PaintBarItem(const PaintContext& context, RECT rect, const Item& item, UINT draw_state) {
  const Theme& theme = context.theme;
  FillSolid(context.dc, rect, theme.PanelBackgroundColor());
  if (draw_state & (ODS_SELECTED | ODS_HOTLIGHT)) FillRounded(context.dc, rect, context.Scale(4), theme.HoverColor());
  const COLORREF color = item.state & MFS_GRAYED     ? theme.DisabledTextColor()
                         : draw_state & ODS_INACTIVE ? theme.SecondaryTextColor()
                                                     : theme.TextColor();
  DrawTextClippedRaw(context.dc, item.label, rect, {context.fonts.body, color, LabelFormat(draw_state) | DT_CENTER});
}

void PaintPopupItem(const PaintContext& context, RECT rect, const Item& item, UINT draw_state) {
  const Theme& theme = context.theme;
  FillSolid(context.dc, rect, theme.RaisedColor());
  if (item.type & MFT_SEPARATOR) {
    return FillSolid(context.dc, CenteredIn(rect, Width(rect) - context.Scale(12), 1), theme.BorderColor());
  }
  const bool enabled = !(item.state & MFS_GRAYED);
  if (draw_state & ODS_SELECTED) {
    FillRounded(context.dc, Inset(rect, 1, 1), context.Scale(4), enabled ? theme.SelectionColor() : theme.HoverColor());
  }
  const COLORREF color = enabled ? theme.TextColor() : theme.DisabledTextColor();
  const int glyph = context.Scale(kGlyphSize);
  const RECT mark = CenteredIn(TakeLeft(rect, context.Scale(kMarkWidth)), glyph, glyph);
  const RECT arrow = CenteredIn(TakeRight(rect, context.Scale(kArrowWidth)), glyph, glyph);
  if (item.state & MFS_CHECKED) {
    const COLORREF mark_color = enabled ? theme.AccentColor() : color;
    if (item.type & MFT_RADIOCHECK) {
      FillRounded(context.dc, Inset(mark, context.Scale(4), context.Scale(4)), glyph, mark_color);
    } else {
      DrawGlyph(context.dc, Glyph::kCheck, mark, mark_color);
    }
  }
  if (item.hasSubmenu) DrawGlyph(context.dc, Glyph::kChevronRight, arrow, color);
  DrawTextClippedRaw(context.dc, item.label, rect, {item.Font(context.fonts), color, LabelFormat(draw_state)});
  DrawTextClippedRaw(context.dc, item.shortcut, rect,
                     {context.fonts.body, enabled ? theme.SecondaryTextColor() : color, kLineRight});
}

// The system frames a menu in its own colours, whoever draws the items.
void PaintPopupFrame(HWND popup) {
  if (!HasWindowClass(popup, L"#32768")) return;
  const WindowDc dc(popup, WindowDc::kWithFrame);
  const RECT frame = WholeRect(popup);
  FrameSolid(dc.Get(), frame, CurrentTheme().BorderColor());
  FrameSolid(dc.Get(), Inset(frame, 1, 1), CurrentTheme().RaisedColor(), 2);
}

bool ShowsWindowMenu(HWND popup) {
  const auto menu = reinterpret_cast<HMENU>(SendMessageW(popup, MN_GETHMENU, 0, 0));
  return !(ItemInfo(menu, 0).fType & MFT_OWNERDRAW);
}

MessageResult DrawItem(HWND owner, const DRAWITEMSTRUCT& draw) {
  const std::optional item = draw.CtlType == ODT_MENU ? FindItem(draw.itemData) : std::nullopt;
  if (!item) return std::nullopt;
  const RECT& rect = draw.rcItem;
  const bool in_bar = MenuOfItemData(draw.itemData) == GetMenu(owner);
  {
    const BufferedDc buffer(draw.hDC, rect);
    const auto paint = in_bar ? PaintBarItem : PaintPopupItem;
    paint({buffer.Get(), WindowDpi(owner)}, rect, *item, draw.itemState);
  }
  if (in_bar) return TRUE;
  // Or the system would draw its own arrow over ours.
  if (item->hasSubmenu) ExcludeClipRect(draw.hDC, rect.left, rect.top, rect.right, rect.bottom);
  if (draw.itemAction & ODA_DRAWENTIRE) PaintPopupFrame(WindowFromDC(draw.hDC));
  return TRUE;
}

// What the items leave of the bar, and the light line that the system draws under it.
void PaintBarRemainder(HWND window) {
  MENUBARINFO bar{.cbSize = sizeof(bar)};
  if (IsIconic(window) || !GetMenuBarInfo(window, OBJID_MENU, 0, &bar)) return;
  RECT frame;
  GetWindowRect(window, &frame);
  const RECT client = ClientRectInFrame(window);
  const WindowDc dc(window, WindowDc::kWithFrame);
  const ScopedDcState state(dc.Get());
  LONG top = client.top;
  for (int position = 0, count = GetMenuItemCount(bar.hMenu); position < count; ++position) {
    RECT item;
    if (!GetMenuItemRect(window, bar.hMenu, position, &item)) continue;
    item = Offset(item, -frame.left, -frame.top);
    ExcludeClipRect(dc.Get(), item.left, item.top, item.right, item.bottom);
    top = std::min({top, item.top, bar.rcBar.top - frame.top});
  }
  FillSolid(dc.Get(), {client.left, top, client.right, client.top}, CurrentTheme().PanelBackgroundColor());
}

LRESULT PaintFrameAndBar(const Message& message) {
  SetMenuBackground(GetMenu(message.window), true);
  const LRESULT result = CallDefault(message);
  PaintBarRemainder(message.window);
  return result;
}

// The letter after a single "&", or else the first.
std::wstring Mnemonic(std::wstring_view label) {
  for (std::size_t at = label.find(L'&'); at != label.npos && at + 1 < label.size(); at = label.find(L'&', at + 2)) {
    if (label[at + 1] != L'&') return ToLowerText(label.substr(at + 1, 1));
  }
  return ToLowerText(label.substr(0, 1));
}

// A letter that several items share moves through them, and runs none.
MessageResult AnswerMnemonic(HMENU menu, wchar_t typed) {
  const std::wstring letter = ToLowerText({&typed, 1});
  std::vector<int> matches;
  int highlighted = -1;
  for (int position = 0, count = GetMenuItemCount(menu); position < count; ++position) {
    const Item item = ReadItem(menu, position);
    if (item.state & MFS_HILITE) highlighted = position;
    if (!(item.state & MFS_GRAYED) && Mnemonic(item.label) == letter) matches.push_back(position);
  }
  if (matches.empty()) return std::nullopt;
  const auto next = std::ranges::upper_bound(matches, highlighted);
  return MAKELRESULT(next != matches.end() ? *next : matches.front(), matches.size() == 1 ? MNC_EXECUTE : MNC_SELECT);
}

MessageResult HandleItemMessage(const Message& message) {
  switch (message.id) {
    case WM_MEASUREITEM:
      return MeasureItem(message.window, message.Data<MEASUREITEMSTRUCT>());
    case WM_DRAWITEM:
      return DrawItem(message.window, message.Data<DRAWITEMSTRUCT>());
    case WM_MENUCHAR:
      if (HIWORD(message.wParam) & MF_POPUP && HIWORD(message.wParam) & MF_SYSMENU) return std::nullopt;
      return AnswerMnemonic(reinterpret_cast<HMENU>(message.lParam), LOWORD(message.wParam));
    case WM_INITMENUPOPUP:
      // The window menu is the system's to draw.
      if (!HIWORD(message.lParam)) SetMenuBackground(reinterpret_cast<HMENU>(message.wParam), false);
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

LRESULT CALLBACK TrackingOwnerProc(HWND window, UINT id, WPARAM wparam, LPARAM lparam, UINT_PTR, DWORD_PTR) {
  // The top-level window learns of the end of every menu, also of those that its children own.
  if (const HWND root = GetAncestor(window, GA_ROOT); id == WM_EXITMENULOOP && root && root != window) {
    SendMessageW(root, id, wparam, lparam);
  }
  const Message message{window, id, wparam, lparam};
  const MessageResult result = HandleItemMessage(message);
  return result ? *result : CallDefault(message);
}

}  // namespace

void MenuBuilder::Add(int id, std::wstring_view english, const MenuItemState& state) {
  AddRaw(id, TranslateItemText(english), state);
}

void MenuBuilder::AddRaw(int id, std::wstring_view text, const MenuItemState& state) {
  const UINT type = state.radio ? MFT_RADIOCHECK : 0;
  const UINT flags =
      (state.enabled ? 0 : MFS_GRAYED) | (state.checked ? MFS_CHECKED : 0) | (state.isDefault ? MFS_DEFAULT : 0);
  Append(menu_, {.fType = type, .fState = flags, .wID = static_cast<UINT>(id)}, std::wstring(text));
}

void MenuBuilder::AddSeparator() {
  const int count = GetMenuItemCount(menu_);
  if (count > 0 && !(ItemInfo(menu_, count - 1).fType & MFT_SEPARATOR)) Append(menu_, {.fType = MFT_SEPARATOR}, {});
}

MenuBuilder MenuBuilder::AddSubmenu(std::wstring_view english, bool enabled) {
  const HMENU submenu = CreatePopupMenu();
  Append(menu_, {.fState = enabled ? 0u : MFS_GRAYED, .hSubMenu = submenu}, TranslateItemText(english));
  return MenuBuilder(submenu);
}

void MenuBuilder::Clear() {
  for (int count = GetMenuItemCount(menu_); count > 0; --count) DeleteMenu(menu_, count - 1, MF_BYPOSITION);
}

int PopupMenu::Track(HWND owner, POINT screen_point, UINT alignment) const {
  // When Space or Enter opens the menu, its character is still in the queue, and would close it again.
  MSG character;
  PeekMessageW(&character, nullptr, WM_CHAR, WM_CHAR, PM_REMOVE | PM_NOYIELD);

  // The menu of a window in the background, as from the notification area, would not close on a click elsewhere.
  const HWND root = GetAncestor(owner, GA_ROOT);
  if (GetForegroundWindow() != root) SetForegroundWindow(root);

  const UINT_PTR nesting = ++menus_being_tracked;
  SetWindowSubclass(owner, TrackingOwnerProc, nesting, 0);
  const int chosen = TrackPopupMenuEx(Handle(), alignment | TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NOANIMATION,
                                      screen_point.x, screen_point.y, owner, nullptr);
  RemoveWindowSubclass(owner, TrackingOwnerProc, nesting);
  --menus_being_tracked;
  PostMessageW(owner, WM_NULL, 0, 0);
  return chosen;
}

MessageResult HandleMenuMessage(const Message& message) {
  switch (message.id) {
    case WM_NCPAINT:
    case WM_NCACTIVATE:
    case WM_SETTEXT:
      return GetMenu(message.window) ? MessageResult(PaintFrameAndBar(message)) : std::nullopt;
    case WM_ENTERIDLE:
      // A menu that faded in had its items drawn into a bitmap, where the frame was out of reach.
      if (const auto popup = reinterpret_cast<HWND>(message.lParam);
          message.wParam == MSGF_MENU && popup && !ShowsWindowMenu(popup)) {
        PaintPopupFrame(popup);
      }
      return std::nullopt;
    default:
      return HandleItemMessage(message);
  }
}

}  // namespace zorv::host
