#include "host/pages/connections/connection_tiles.h"

#include <windowsx.h>

#include <algorithm>

#include "host/render/controls.h"
#include "host/render/gdi.h"
#include "host/render/rect.h"
#include "host/render/translation.h"
#include "host/render/value_format.h"
#include "host/shell/control_ids.h"

namespace zorv::host {
namespace {

using enum ConnectionScopeFilter;

constexpr int kTileButtons = 3;
constexpr int kTiles = 5;
constexpr int kSegments = 6;
constexpr int kMargin = 14;
constexpr int kGap = 8;
constexpr int kWidestSegment = 134;

struct FilterButton {
  ConnectionScopeFilter filter;
  const wchar_t* name;
  const wchar_t* spoken = nullptr;                    // a segment's
  std::uint64_t ConnectionCounts::* count = nullptr;  // a tile's
};

// By control id.
constexpr FilterButton kButtons[] = {
    {.filter = kAll, .name = N_(L"Connections"), .count = &ConnectionCounts::connections},
    {.filter = kListening, .name = N_(L"Listening"), .count = &ConnectionCounts::listening},
    {.filter = kPublic, .name = N_(L"Public"), .count = &ConnectionCounts::publicListeners},
    {kAll, N_(L"All"), N_(L"All connections")},
    {kConnected, N_(L"Connected"), N_(L"Connected connections")},
    {kListening, N_(L"Listening"), N_(L"Listening connections")},
    {kPublic, N_(L"Public"), N_(L"Public listeners")},
    {kUdp, N_(L"UDP"), N_(L"UDP connections")},
    {kLocalIpc, N_(L"Local IPC"), N_(L"Local IPC unavailable on Windows")},
};

RECT TileRect(const RECT& strip, int index, int dpi) {
  const int margin = ScaleForDpi(kMargin, dpi), gap = ScaleForDpi(kGap, dpi);
  const int width = std::max(1, (Width(strip) - 2 * margin - (kTiles - 1) * gap) / kTiles);
  return RectAt(strip.left + margin + index * (width + gap), strip.top + ScaleForDpi(6, dpi), width,
                ScaleForDpi(64, dpi));
}

RECT SegmentRect(const RECT& strip, int index, int dpi) {
  const int margin = ScaleForDpi(kMargin, dpi);
  const int width = std::clamp((Width(strip) - 2 * margin) / kSegments, 1, ScaleForDpi(kWidestSegment, dpi));
  return RectAt(strip.left + margin + index * width, strip.top + ScaleForDpi(82, dpi), width, ScaleForDpi(30, dpi));
}

COLORREF StripColor(const Theme& theme) { return theme.ThemeColor(RGB(24, 24, 26), RGB(236, 236, 236)); }

void DrawConnectionTile(const PaintContext& context, const RECT& rect, const wchar_t* caption, std::wstring value,
                        bool selected = false, bool pressed = false) {
  const Theme& theme = context.theme;
  const int radius = context.Scale(7);
  FillRounded(context.dc, rect, radius,
              selected || pressed ? theme.ThemeColor(RGB(33, 55, 61), RGB(230, 247, 248))
                                  : theme.ThemeColor(RGB(35, 36, 39), RGB(255, 255, 255)));
  FrameRounded(
      context.dc, rect, radius,
      selected ? theme.ApplyDisplayMode(kConnectionAccent) : theme.ThemeColor(RGB(59, 61, 66), RGB(221, 224, 229)),
      context.Scale(1));

  RECT rest = Inset(rect, 0, context.Scale(6));
  TakeLeft(rest, context.Scale(12));
  TakeRight(rest, context.Scale(4));
  DrawTextClipped(context.dc, caption, TakeTop(rest, context.Scale(20)),
                  {context.fonts.small, theme.ThemeColor(RGB(150, 154, 162), RGB(103, 108, 116))});
  TextStyle style = {context.fonts.heading, theme.ThemeColor(RGB(238, 240, 244), RGB(28, 31, 36))};
  if (MeasureText(style.font, value).cx > Width(rest)) style.font = context.fonts.bodyStrong;
  if (const std::size_t slash = value.find(L"  /");
      slash != value.npos && MeasureText(style.font, value).cx > Width(rest)) {
    value.replace(slash, 5, L"\n");  // the two rates, one above the other
    style = {context.fonts.small, style.color, DT_NOPREFIX};
  }
  DrawTextClippedRaw(context.dc, value, rest, style);
}

void DrawSegment(const PaintContext& context, RECT rect, const FilterButton& button, bool selected, bool pressed) {
  const Theme& theme = context.theme;
  FillSolid(context.dc, rect,
            selected  ? theme.ApplyDisplayMode(kConnectionAccent)
            : pressed ? theme.ThemeColor(RGB(52, 67, 71), RGB(220, 235, 237))
                      : theme.ThemeColor(RGB(43, 44, 48), RGB(235, 237, 241)));
  TextStyle style = {context.fonts.body,
                     selected ? RGB(255, 255, 255) : theme.ThemeColor(RGB(225, 228, 234), RGB(45, 49, 56)),
                     kLineCenter};
  if (button.filter == kLocalIpc) {
    style.color = theme.ThemeColor(RGB(112, 115, 121), RGB(145, 149, 156));
    DrawTextClippedRaw(context.dc, kDash, TakeRight(rect, context.Scale(18)), style);
  }
  if (MeasureTranslatedText(style.font, button.name).cx > Width(rect)) style.font = context.fonts.body85;
  DrawTextClipped(context.dc, button.name, rect, style);
}

std::wstring Summary(const ConnectionTiles::Figures& figures) {
  constexpr const wchar_t* kLeads[] = {N_(L"Collecting connection inventory."), nullptr,
                                       N_(L"Connection inventory is partial or limited to 20,000 rows."),
                                       N_(L"Connection inventory is currently unavailable.")};
  const wchar_t* const lead = kLeads[static_cast<int>(figures.state)];
  const ConnectionCounts& counts = figures.counts;
  return (lead ? TranslateText(lead) + L' ' : L"") +
         FormatPlaceholders(
             L"Scope %1. %2 connections, %3 listening, %4 public listeners, across %5 processes. Local IPC inventory "
             L"is unavailable on Windows.",
             {TranslateText(kButtons[kTileButtons + static_cast<int>(figures.filter)].name),
              FormatCount(counts.connections), FormatCount(counts.listening), FormatCount(counts.publicListeners),
              FormatCount(counts.processes)});
}

// Nothing counted is not the same as a count of none.
std::wstring CountText(const ConnectionTiles::Figures& figures, std::uint64_t ConnectionCounts::* count) {
  const bool counted = figures.state == InventoryState::kComplete || figures.state == InventoryState::kPartial;
  return counted ? FormatCount(figures.counts.*count) : kDash;
}

}  // namespace

ConnectionTiles::ConnectionTiles(MessageRouter& messages, PageHost& pages,
                                 std::function<void(ConnectionScopeFilter)> on_filter) {
  for (int i = 0; i < kButtonCount; ++i) {
    const DWORD group = i == 0 || i == kTileButtons ? WS_GROUP : 0;
    const DWORD disabled = kButtons[i].filter == kLocalIpc ? WS_DISABLED : 0;
    windows_[i] = pages.CreatePageControl({.className = L"BUTTON",
                                           .style = BS_AUTORADIOBUTTON | BS_PUSHLIKE | WS_TABSTOP | group | disabled,
                                           .id = IDC_CONNECTION_TILE_FIRST + i});
    SubclassWindow(windows_[i], [this, i](const Message& message) { return HandleButtonMessage(i, message); });
    if (!disabled) messages.OnCommand(IDC_CONNECTION_TILE_FIRST + i, [on_filter, i] { on_filter(kButtons[i].filter); });
  }
  windows_.back() =
      pages.CreatePageControl({.className = L"STATIC", .style = SS_OWNERDRAW | WS_GROUP, .id = IDC_CONNECTION_TILES});
  messages.OnControl(IDC_CONNECTION_TILES, [this](const Message& message) -> MessageResult {
    if (message.id != WM_DRAWITEM) return std::nullopt;
    const auto& item = message.Data<DRAWITEMSTRUCT>();
    const BufferedDc buffer(item.hDC, item.rcItem);
    PaintConnectionTiles({buffer.Get(), WindowDpi(Strip())}, item.rcItem);
    return TRUE;
  });
}

void ConnectionTiles::Place(const RECT& area, int dpi) {
  for (int i = 0; i < kButtonCount; ++i) {
    PlaceWindow(windows_[i], i < kTileButtons ? TileRect(area, i, dpi) : SegmentRect(area, i - kTileButtons, dpi));
  }
  PlaceWindow(Strip(), area);
  for (const HWND window : windows_) InvalidateRect(window, nullptr, FALSE);
}

void ConnectionTiles::Show(Figures figures) {
  figures_ = std::move(figures);
  SetWindowTextTranslated(Strip(), Summary(figures_));
  for (int i = 0; i < kButtonCount; ++i) {
    const FilterButton& button = kButtons[i];
    const std::wstring name = TranslateText(button.name);
    SetWindowTextTranslated(windows_[i], button.spoken
                                             ? button.spoken
                                             : FormatPlaceholders(L"%1: %2. Select %3 filter.",
                                                                  {name, CountText(figures_, button.count), name}));
    const bool selected = button.filter == figures_.filter;
    if (Button_GetCheck(windows_[i]) != selected) Button_SetCheck(windows_[i], selected);
  }
  InvalidateRect(Strip(), nullptr, FALSE);
}

void ConnectionTiles::PaintConnectionTiles(const PaintContext& context, const RECT& bounds) const {
  FillSolid(context.dc, bounds, StripColor(context.theme));
  DrawConnectionTile(context, TileRect(bounds, kTileButtons, context.dpi), N_(L"Processes"),
                     CountText(figures_, &ConnectionCounts::processes));
  DrawConnectionTile(context, TileRect(bounds, kTileButtons + 1, context.dpi), N_(L"System traffic  ↓ / ↑"),
                     figures_.traffic);
}

void ConnectionTiles::PaintConnectionButton(int index, HDC dc) const {
  const HWND window = windows_[index];
  const FilterButton& button = kButtons[index];
  const RECT bounds = ClientRect(window);
  const BufferedDc buffer(dc, bounds);
  const PaintContext context{buffer.Get(), WindowDpi(window)};
  const bool selected = button.filter == figures_.filter;
  const bool pressed = Button_GetState(window) & BST_PUSHED;
  if (button.count) {
    FillSolid(context.dc, bounds, StripColor(context.theme));
    DrawConnectionTile(context, bounds, button.name, CountText(figures_, button.count), selected, pressed);
  } else {
    DrawSegment(context, bounds, button, selected, pressed);
  }
  if (GetFocus() == window) DrawFocusRing(context.dc, Inset(bounds, context.Scale(3), context.Scale(3)), context.dpi);
}

MessageResult ConnectionTiles::HandleButtonMessage(int index, const Message& message) const {
  switch (message.id) {
    case WM_PAINT:
      PaintConnectionButton(index, ScopedPaint(message.window).Dc());
      return 0;
    case WM_PRINTCLIENT:
      PaintConnectionButton(index, reinterpret_cast<HDC>(message.wParam));
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_SETTEXT:
    case BM_SETCHECK:
    case BM_SETSTATE: {
      const LRESULT result = CallDefault(message);
      InvalidateRect(message.window, nullptr, FALSE);
      return result;
    }
    default:
      return std::nullopt;
  }
}

}  // namespace zorv::host
