#include "host/pages/connections/connection_map.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/model/clock.h"
#include "host/render/alpha_mask.h"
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

// Counter-clockwise from three o'clock.
void StrokeEllipse(AlphaMask& mask, MaskPoint center, float radius_x, float radius_y, float turns, float width) {
  constexpr int kSteps = 48;
  const auto at = [&](int step) {
    const float angle = 2 * std::numbers::pi_v<float> * turns * static_cast<float>(step) / kSteps;
    return MaskPoint{center.x + radius_x * std::cos(angle), center.y - radius_y * std::sin(angle)};
  };
  for (int step = 0; step < kSteps; ++step) mask.StrokeLine(at(step), at(step + 1), width);
}

void PaintGlobe(const PaintContext& context, const RECT& square) {
  // As shares of the diameter, from the top left corner.
  constexpr MaskPoint kRoutePoints[] = {
      {1 / 8.f, 1 / 2.f}, {1 / 3.f, 1 / 6.f}, {7 / 8.f, 1 / 3.f}, {3 / 4.f, 7 / 8.f}, {1 / 4.f, 8 / 9.f}};
  const int margin = context.Scale(6);
  const int side = Width(square) + 2 * margin;
  const float dip = context.ScaleFactor();
  const auto diameter = static_cast<float>(Width(square));
  const MaskPoint center = {static_cast<float>(side) / 2, static_cast<float>(side) / 2};

  AlphaMask globe(side, side), routes(side, side);
  globe.StrokeArc(center, diameter / 2, 0, 360, 2 * dip);
  StrokeEllipse(globe, center, diameter / 5, diameter / 2, 1, 1);
  StrokeEllipse(globe, center, diameter / 2, diameter / 4, 0.5f, 1);
  globe.StrokeLine({center.x - diameter / 2, center.y}, {center.x + diameter / 2, center.y}, 1);
  globe.FillCircle(center, 5 * dip);
  for (const MaskPoint& share : kRoutePoints) {
    const MaskPoint point = {center.x + diameter * (share.x - 0.5f), center.y + diameter * (share.y - 0.5f)};
    routes.StrokeLine(point, center, 1);
    routes.FillCircle(point, 4 * dip);
  }

  const POINT corner = {square.left - margin, square.top - margin};
  DrawMask(context.dc, routes, corner, context.theme.ApplyDisplayMode(kRouteColor));
  DrawMask(context.dc, globe, corner, context.theme.ApplyDisplayMode(kConnectionAccent));
}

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
    return TranslateText(
        L"Global connections artwork. Inventory is partial or limited to 20,000 rows. Select a connection to inspect "
        L"its route and owner.");
  }
  return TranslateText(L"Global connections artwork. Select a connection to inspect its route and owner.");
}

}  // namespace zorv::host
