/*
 * Draws the countdown, the timestamp and the tray icon with GDI. The first two paint into the
 * caller's context and scale with its DPI, while the icon takes its size from the system metrics
 * and goes to the caller as an owned handle. The painting functions keep no state, so each call
 * draws from its arguments, and the timestamp also from the local clock.
 */
#include "host/recorder/video/recording_overlays.h"

#include <string>

#include "core/model/clock.h"
#include "host/render/gdi.h"
#include "host/render/rect.h"
#include "host/render/text.h"

namespace zorv::host {
namespace {

constexpr COLORREF kPlateColor = RGB(24, 24, 24);
constexpr int kCountdownHeight = 96, kCountdownPlate = 144;
constexpr int kTimestampMargin = 12, kTimestampInset = 8;

void PaintDisc(HDC screen, HBITMAP bitmap, SIZE size, COLORREF background, COLORREF disc) {
  const platform::OwnedDc dc(CreateCompatibleDC(screen));
  // Declared after the DC, so the bitmap is deselected before the DC is deleted and is free for
  // CreateIconIndirect.
  const ScopedSelect selected(dc.Get(), bitmap);
  FillSolid(dc.Get(), RectAt(0, 0, size.cx, size.cy), background);
  SelectObject(dc.Get(), GetStockObject(NULL_PEN));
  // Stock objects need no deletion, and DC_BRUSH takes its colour from SetDCBrushColor.
  SelectObject(dc.Get(), GetStockObject(DC_BRUSH));
  SetDCBrushColor(dc.Get(), disc);
  // In a 16 by 16 icon the disc covers pixels 1 to 14, which leaves a margin of one on each side.
  Ellipse(dc.Get(), 1, 1, size.cx, size.cy);  // without a pen it ends a pixel short
}

}  // namespace

void PaintRecordingCountdown(const PaintContext& context, const RECT& bounds, int seconds_left) {
  // The plate keeps a white figure legible over a light or busy page.
  const int size = context.Scale(kCountdownPlate);
  const RECT plate = CenteredIn(bounds, size, size);
  if (!context.NeedsPaint(plate)) return;
  // A negative height asks for the height of the characters rather than of the whole line cell.
  const platform::OwnedFont font(CreateFontW(-context.Scale(kCountdownHeight), 0, 0, 0, FW_SEMIBOLD, FALSE, FALSE,
                                             FALSE, DEFAULT_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS,
                                             CLEARTYPE_QUALITY, DEFAULT_PITCH, L"Segoe UI"));
  // Tested before the plate is filled, so a missing font leaves no empty plate on the page.
  if (!font) return;
  FillRounded(context.dc, plate, size / 6, context.theme.ApplyDisplayMode(kPlateColor));
  FrameRounded(context.dc, plate, size / 6, context.theme.BorderColor());
  DrawTextClippedRaw(context.dc, std::to_wstring(seconds_left), plate,
                     {font.Get(), context.theme.ApplyDisplayMode(RGB(255, 255, 255)), kLineCenter});
}

void PaintRecordingTimestamp(const PaintContext& context, const RECT& frame, std::int64_t elapsed_ns) {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  // Whole seconds, rounded down: 3725 of them read 01:02:05.
  const long long seconds = elapsed_ns / core::kNsPerSecond;
  const std::wstring text =
      WidePrintf(L"%04d-%02d-%02d %02d:%02d:%02d · %02lld:%02lld:%02lld", now.wYear, now.wMonth, now.wDay, now.wHour,
                 now.wMinute, now.wSecond, seconds / 3600, seconds / 60 % 60, seconds % 60);

  const SIZE size = MeasureText(context.fonts.body, text);
  const int margin = context.Scale(kTimestampMargin), inset = context.Scale(kTimestampInset);
  RECT corner = Inset(frame, margin, margin);
  corner = TakeRight(corner, size.cx + 2 * inset);
  const RECT badge = TakeBottom(corner, size.cy + inset);
  FillRounded(context.dc, badge, Height(badge) / 2, kPlateColor);
  DrawTextClippedRaw(context.dc, text, badge, {context.fonts.body, RGB(245, 245, 245), kLineCenter});
}

platform::OwnedIcon MakeRecordingTrayIcon(bool bright) {
  const SIZE size = {GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON)};
  // At a size of 2 the ellipse would run from 1 to 2 and, ending a pixel short, leave no disc.
  if (size.cx <= 2 || size.cy <= 2) return {};
  const WindowDc screen(nullptr);
  const platform::OwnedBitmap color(CreateCompatibleBitmap(screen.Get(), size.cx, size.cy));
  const platform::OwnedBitmap mask(CreateBitmap(size.cx, size.cy, 1, 1, nullptr));
  if (!color || !mask) return {};
  PaintDisc(screen.Get(), color.Get(), size, RGB(0, 0, 0), bright ? RGB(232, 17, 35) : RGB(96, 24, 28));
  // A white mask pixel lets the screen through and a black one shows the colour bitmap. That
  // bitmap must be black around the disc, because Windows combines it there with the screen by
  // XOR.
  PaintDisc(screen.Get(), mask.Get(), size, RGB(255, 255, 255), RGB(0, 0, 0));
  ICONINFO icon{.fIcon = TRUE, .hbmMask = mask.Get(), .hbmColor = color.Get()};
  // CreateIconIndirect copies both bitmaps, so they may be deleted on return.
  return platform::OwnedIcon(CreateIconIndirect(&icon));
}

}  // namespace zorv::host
