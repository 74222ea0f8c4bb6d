/*
 * Draws the Benchmarks canvas from a BenchmarkView, into a window or a video frame alike.
 * PaintBenchmarksPage lays out the bounds, fills the background, then draws the title, the score
 * panel or two dials, and the footer with its progress bar, buttons, status and focus ring.
 * Nothing here changes the benchmark; what lasts between frames, the dial faces and the animation
 * of the progress bar, lives in the caller's BenchmarkPaintCache, so each target needs its own.
 */
#include "host/benchmarks/page/benchmark_painter.h"

#include <algorithm>

#include "host/benchmarks/page/benchmark_layout.h"
#include "host/benchmarks/page/score_panel.h"
#include "host/render/controls.h"
#include "host/render/led_meter.h"
#include "host/render/rect.h"

namespace zorv::host {
namespace {

constexpr int kTitleFont = 21;
constexpr int kRunAllFont = 12;
constexpr int kButtonRadius = 3;
constexpr int kFolderButtonCorner = 5;  // across, as the corner of a RoundRect
constexpr int kFolderLabelGap = 12;
constexpr COLORREF kWhite = RGB(255, 255, 255);

COLORREF ButtonColor(const Theme& theme) { return theme.ThemeColor(RGB(57, 105, 180), RGB(0, 112, 232)); }

// The face holds what seldom changes, its labels, scale and colors, and goes with the cache; the
// value and the needle's angle are passed apart from it because they change from frame to frame.
void DrawBenchmarkGauge(const PaintContext& context, const RECT& rect, const BenchmarkUnits& units,
                        const BenchmarkGauge& gauge, const DialColors& colors, DialFaceCache& cache) {
  DrawGaugeDial(context,
                {.rect = rect,
                 .face = {TranslateText(units.label), TranslateText(units.unit), gauge.DisplayedScale(),
                          units.integerScale, colors},
                 .valueText = FormatGaugeValue(gauge.Value(), units.integerScale),
                 .needleDegrees = gauge.NeedleDegrees()},
                cache);
}

void DrawFolderRow(const PaintContext& context, const BenchmarkLayout& layout, const BenchmarkView& view) {
  const Theme& theme = context.theme;
  const HFONT font = context.fonts.body;
  const std::wstring label = TranslateText(L"Test folder");
  // A copy, because the label is cut off its left side below.
  RECT path = layout.folder;
  const int label_width = MeasureText(font, label).cx + context.Scale(kFolderLabelGap);
  // The label appears only if it leaves the path at least as much room as it takes itself. With a
  // label of 70 pixels and a gap of 12 the row must be 164 wide; in a narrower one the path has it
  // all.
  if (Width(path) >= 2 * label_width) {
    DrawTextClippedRaw(context.dc, label, TakeLeft(path, label_width),
                       {font, theme.ThemeColor(RGB(170, 170, 170), RGB(90, 90, 90))});
  }
  // DT_PATH_ELLIPSIS shortens the middle of a long path and keeps its last part, and DT_NOPREFIX
  // keeps an ampersand in a folder's name from becoming an underline.
  DrawTextClippedRaw(context.dc, view.diskFolder, path,
                     {font, theme.ThemeColor(RGB(225, 225, 225), RGB(40, 40, 40)),
                      DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_PATH_ELLIPSIS});

  // The button turns gray while a run is active or ending, in step with BenchmarksPage::Press,
  // which then ignores it.
  const bool enabled = view.activity == BenchmarkActivity::kIdle;
  const RECT& button = layout.folderButton;
  // The constant is a diameter, so it is halved here: 5 gives a radius of 2 at 96 DPI. The lower
  // limit of 2 keeps the radius at 1 or more on a low DPI.
  const int radius = std::max(context.Scale(kFolderButtonCorner), 2) / 2;
  FillRounded(context.dc, button, radius,
              enabled ? ButtonColor(theme) : theme.ThemeColor(RGB(65, 65, 65), RGB(195, 195, 195)));
  FrameRounded(context.dc, button, radius,
               enabled ? theme.ThemeColor(RGB(84, 128, 196), RGB(0, 90, 190))
                       : theme.ThemeColor(RGB(90, 90, 90), RGB(170, 170, 170)));
  const std::wstring caption = TranslateText(L"Choose…");
  DrawTextClippedRaw(
      context.dc, caption, button,
      {SelectFittingFont(context.fonts, caption, Width(button)),
       enabled ? theme.ApplyDisplayMode(kWhite) : theme.ThemeColor(RGB(150, 150, 150), RGB(105, 105, 105)),
       kLineCenter});
}

// The activity is asked before the kind, so a running score also shows Cancel in place of Run All
// Benchmarks.
std::wstring StartCaption(const BenchmarkView& view) {
  if (view.activity == BenchmarkActivity::kRunning) return TranslateText(L"Cancel");
  if (view.activity == BenchmarkActivity::kEnding) return TranslateText(L"Cancelling…");
  return view.state.kind == BenchmarkKind::kScore ? TranslateText(L"Run All Benchmarks") : TranslateText(L"Start");
}

void DrawBenchmarkProgressAndStart(const PaintContext& context, const BenchmarkLayout& layout,
                                   const BenchmarkView& view, LedMeterAnimation& progress) {
  const Theme& theme = context.theme;
  // The meter takes percent, so a fraction of 0.25 goes in as 25. The clip is wider than the bar
  // to let its glow spill over the edge.
  PaintLedBarMeter(context, layout.progress, progress, view.state.progressFraction * 100,
                   {.lit = theme.ApplyDisplayMode(RGB(51, 255, 140)),
                    .unlit = theme.ApplyDisplayMode(RGB(20, 56, 38)),
                    .clip = LedGlowBounds(context, layout.progress)});

  const RECT& button = layout.startButton;
  const std::wstring caption = StartCaption(view);
  HFONT font = GetDisplayFont(context.Scale(kRunAllFont));
  // Only the score's wide button uses the display font, and only while the caption fits; a long
  // translation falls back to a font chosen for the width.
  if (view.state.kind != BenchmarkKind::kScore || MeasureText(font, caption).cx > Width(button)) {
    font = SelectFittingFont(context.fonts, caption, Width(button));
  }
  FillRounded(context.dc, button, context.Scale(kButtonRadius), ButtonColor(theme));
  DrawTextClippedRaw(context.dc, caption, button, {font, theme.ApplyDisplayMode(kWhite), kLineCenter});

  // A failure's reason may need a second line.
  DrawTextClipped(context.dc, view.state.status, layout.status,
                  {context.fonts.body, theme.ThemeColor(RGB(180, 180, 180), RGB(85, 85, 85)),
                   DT_CENTER | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX | DT_END_ELLIPSIS});
}

}  // namespace

// Drops the cached faces and puts the progress animation back to its initial state. The cache
// stays usable afterwards.
void BenchmarkPaintCache::Release() {
  for (DialFaceCache& face : faces) face.Release();
  progress = {};
}

void PaintBenchmarksPage(const PaintContext& target, const RECT& bounds, const BenchmarkView& view,
                         BenchmarkPaintCache& cache) {
  if (IsEmpty(bounds)) return;
  const BenchmarkKind kind = view.state.kind;
  const BenchmarkDescriptor& benchmark = DescribeBenchmark(kind);
  const BenchmarkLayout layout = LayOutBenchmark(kind, bounds, target.dpi);
  // Takes the layout's DPI instead of the target's, so that Scale shrinks along with the score
  // panel. The fonts remain those of the target.
  const PaintContext context{target.dc, layout.dpi, target.theme, target.fonts, target.moving};
  const Theme& theme = context.theme;

  const COLORREF background = theme.ThemeColor(RGB(32, 32, 32), RGB(236, 236, 236));
  FillSolid(context.dc, bounds, background);
  if (context.NeedsPaint(layout.title)) {
    DrawTextClipped(context.dc, benchmark.title, layout.title,
                    {GetDisplayFont(context.Scale(kTitleFont)), theme.ThemeColor(RGB(238, 238, 238), RGB(24, 24, 24)),
                     kLineCenter});
  }

  if (kind == BenchmarkKind::kScore) {
    DrawScorePanel(context, layout.scorePanel, view.runAllResults);
  } else {
    const auto [red, green, blue] = benchmark.faceRgb;
    // The dials' colors are derived from the background too, so it must be the one just filled in.
    const DialColors colors = MakeDialColors(theme, background, RGB(red, green, blue));
    DrawBenchmarkGauge(context, layout.dials[0], benchmark.left, view.state.gauges[0], colors, cache.faces[0]);
    DrawBenchmarkGauge(context, layout.dials[1], benchmark.right, view.state.gauges[1], colors, cache.faces[1]);
  }

  // The glow reaches beyond the bar, so its bounds join the footer's in this test; damage to the
  // glow alone would otherwise leave a gap.
  if (!context.NeedsPaint(Union(layout.footer, LedGlowBounds(context, layout.progress)))) return;
  DrawBenchmarkProgressAndStart(context, layout, view, cache.progress);
  if (kind == BenchmarkKind::kDisk) DrawFolderRow(context, layout, view);
  if (view.focus) {
    const RECT& button = view.focus == BenchmarkButton::kStart ? layout.startButton : layout.folderButton;
    // A negative inset grows the rectangle, which puts the ring 3 units outside the button.
    DrawFocusRing(context.dc, Inset(button, -context.Scale(3), -context.Scale(3)), context.dpi);
  }
}

}  // namespace zorv::host
