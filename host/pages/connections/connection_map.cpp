#include "host/pages/connections/connection_map.h"

#include <algorithm>

#include "core/model/clock.h"
#include "host/render/gdi.h"
#include "host/render/rect.h"
#include "host/render/translation.h"
#include "host/render/value_format.h"

namespace zorv::host {
namespace {

constexpr COLORREF kRouteColor = RGB(133, 102, 230);
constexpr int kLargestGlobe = 210;
constexpr int kTextsHeight = 24 + 96 + 10;  // all but the globe and the details
constexpr int kDetailLines = 6;

GLOBE

std::wstring Subtitle(const ConnectionRecord* selected, InventoryState state) {
  if (selected) return selected->protocol + L"  •  " + selected->state;
  if (state == InventoryState::kUnavailable) return TranslateText(L"Connection inventory is currently unavailable");
  if (state == InventoryState::kPartial) return TranslateText(L"Partial inventory · limited to 20,000 rows");
  return TranslateText(L"Select a row to inspect its route and owner");
}

void PaintDetailLines(const PaintContext& context, RECT area, const ConnectionRecord& record, std::int64_t now_ns) {
  const std::pair<const wchar_t*, std::wstring> lines[kDetailLines] = {
      {N_(L"PID"), FormatCount(record.pid)},
      {N_(L"User"), record.ownerUser},
      {N_(L"Local"), record.localEndpoint},
      {N_(L"Remote"), record.remoteText},
      {N_(L"Exposure"), record.exposure},
      {N_(L"Observed"), FormatInt((now_ns - record.firstSeenNs) / core::kNsPerSecond) + L's'}};
  std::wstring text;
  for (const auto& [label, value] : lines) text += TranslateText(label) + L"  " + value + L'\n';
  DrawTextClippedRaw(context.dc, text, area,
                     {context.fonts.body, context.theme.ThemeColor(RGB(210, 213, 220), RGB(62, 67, 75)),
                      DT_WORDBREAK | DT_END_ELLIPSIS | DT_NOPREFIX});
}

}  // namespace

void PaintConnectionsMap(const PaintContext& context, const RECT& bounds, const ConnectionRecord* selected,
                         InventoryState state, std::int64_t now_ns) {
  const Theme& theme = context.theme;
  FillSolid(context.dc, bounds, theme.ThemeColor(RGB(29, 30, 33), RGB(255, 255, 255)));

  // In a short window the picture gives way to the facts.
  const int room = Height(bounds) - context.Scale(kTextsHeight) - kDetailLines * context.fonts.bodyMetrics.height;
  const int diameter = std::max(0, std::min({context.Scale(kLargestGlobe), Width(bounds) - context.Scale(52), room}));
  RECT rest = Inset(bounds, context.Scale(18), 0);
  TakeTop(rest, context.Scale(24));
  PaintGlobe(context, CenteredIn(TakeTop(rest, diameter), diameter, diameter));

  TakeTop(rest, context.Scale(18));
  DrawTextClippedRaw(context.dc, selected ? selected->processName : TranslateText(L"Global connections"),
                     TakeTop(rest, context.Scale(30)),
                     {context.fonts.subtitle, theme.ThemeColor(RGB(238, 240, 244), RGB(31, 34, 40)), kLineCenter});
  DrawTextClippedRaw(context.dc, Subtitle(selected, state), TakeTop(rest, context.Scale(42)),
                     {context.fonts.body, theme.ThemeColor(RGB(154, 158, 166), RGB(98, 104, 113)),
                      DT_CENTER | DT_WORDBREAK | DT_NOPREFIX});
  if (selected) PaintDetailLines(context, Inset(rest, context.Scale(4), context.Scale(5)), *selected, now_ns);
}

std::wstring DescribeConnectionsMap(const ConnectionRecord* selected, InventoryState state) {
  if (selected) {
    return FormatPlaceholders(L"%1, PID %2. %3, %4. Local %5. Remote %6. Exposure %7. Owner %8.",
                              {selected->processName, FormatCount(selected->pid), selected->protocol, selected->state,
                               selected->localEndpoint, selected->remoteText, selected->exposure, selected->ownerUser});
  }
  if (state == InventoryState::kUnavailable) {
    return TranslateText(L"Global connections artwork. Connection inventory is currently unavailable.");
  }
  if (state == InventoryState::kPartial) {
    return TranslateText(L"Global connections artwork. Inventory is partial or limited to 20,000 rows. Select a connection to inspect its route and owner.");
  }
  return TranslateText(L"Global connections artwork. Select a connection to inspect its route and owner.");
}

}  // namespace zorv::host
