/*
 * Computes the rectangles of the canvas from the benchmark's kind, its bounds and the DPI, and
 * keeps no state. LayOutBenchmark first settles the DPI, which every later measure is scaled by,
 * then the title and the footer, and last the score panel or the two dials in the space between
 * them. Constants are in units of 1/96 inch.
 */
#include "host/benchmarks/page/benchmark_layout.h"

#include <algorithm>

#include "host/render/dpi.h"
#include "host/render/gauge_dial.h"
#include "host/render/rect.h"

namespace zorv::host {
namespace {

constexpr int kMargin = 24;
constexpr int kTitleTop = 8;
constexpr int kTitleHeight = 30;
constexpr int kDialsTop = 42;
constexpr int kDialGap = 18;
constexpr SIZE kScorePanel = {560, 600};
// Below this the score panel stops shrinking, even if it no longer fits.
constexpr int kLowestScoreDpi = 72;

// Heights above the foot of the canvas.
constexpr int kFooterTop = 120;
constexpr int kProgressTop = 112;
constexpr int kButtonTop = 82;

constexpr SIZE kProgress = {430, 18};
constexpr SIZE kStartButton = {112, 34};
constexpr int kRunAllButtonWidth = 196;
constexpr SIZE kFolderButton = {88, 30};
constexpr int kButtonGap = 8;
constexpr int kStatusMargin = 16;
constexpr int kStatusGap = 4;

void LayOutDials(BenchmarkLayout& layout, const RECT& bounds) {
  const int gap = ScaleForDpi(kDialGap, layout.dpi);
  const int top = bounds.top + ScaleForDpi(kDialsTop, layout.dpi);
  // The dials are square, limited by height or width. At 96 DPI in 800 x 500 the height leaves 380
  // - 42 = 338 and the width (800 - 54) / 2 = 373, so the size is 338 and the left dial starts at
  // 53. In a tiny canvas kSmallestDial wins and the dials may run over the footer.
  const int size = std::max(std::min<int>(layout.footer.top - top, (Width(bounds) - 3 * gap) / 2), kSmallestDial);
  const int left = bounds.left + (Width(bounds) - 2 * size - gap) / 2;
  layout.dials = {RectAt(left, top, size, size), RectAt(left + size + gap, top, size, size)};
}

void LayOutFooter(BenchmarkLayout& layout, BenchmarkKind kind, const RECT& bounds) {
  const auto scale = [&](int dips) { return ScaleForDpi(dips, layout.dpi); };
  const auto row = [&](int above_foot, int height) {
    return Inset(RectAt(bounds.left, bounds.bottom - scale(above_foot), Width(bounds), scale(height)), scale(kMargin),
                 0);
  };
  const RECT progress = row(kProgressTop, kProgress.cy);
  layout.progress = CenteredIn(progress, std::min(Width(progress), scale(kProgress.cx)), Height(progress));

  RECT buttons = row(kButtonTop, kStartButton.cy);
  // Cuts the row from the right, so the folder path gets what is left. At 96 DPI and 800 wide the
  // row spans 24 to 776: Start takes 664 to 776, the folder button 568 to 656 and the path 24 to
  // 560.
  if (kind == BenchmarkKind::kDisk) {
    layout.startButton = TakeRight(buttons, scale(kStartButton.cx));
    TakeRight(buttons, scale(kButtonGap));
    buttons.bottom = buttons.top + scale(kFolderButton.cy);  // level with the top of Start
    layout.folderButton = TakeRight(buttons, scale(kFolderButton.cx));
    TakeRight(buttons, scale(kButtonGap));
    layout.folder = buttons;
  } else {
    layout.startButton = CenteredIn(
        buttons, scale(kind == BenchmarkKind::kScore ? kRunAllButtonWidth : kStartButton.cx), Height(buttons));
  }
  // Hangs from the bottom of Start, so startButton must be set by now.
  layout.status = Inset({bounds.left, layout.startButton.bottom + scale(kStatusGap), bounds.right, bounds.bottom},
                        scale(kStatusMargin), 0);
}

}  // namespace

// Finds the DPI at which the panel's nominal size fills the bounds, and never exceeds the window's
// own. At 96 DPI, 700 x 500 gives min(120, 80) = 80; 400 x 300 gives 48, raised to 72.
int ScorePanelDpi(const RECT& bounds, int dpi) {
  const int fitting = std::min(Width(bounds) * USER_DEFAULT_SCREEN_DPI / kScorePanel.cx,
                               Height(bounds) * USER_DEFAULT_SCREEN_DPI / kScorePanel.cy);
  return std::min(dpi, std::max(fitting, kLowestScoreDpi));
}

BenchmarkLayout LayOutBenchmark(BenchmarkKind kind, const RECT& bounds, int dpi) {
  const bool is_score = kind == BenchmarkKind::kScore;
  BenchmarkLayout layout{.dpi = is_score ? ScorePanelDpi(bounds, dpi) : dpi};
  layout.title = RectAt(bounds.left, bounds.top + ScaleForDpi(kTitleTop, layout.dpi), Width(bounds),
                        ScaleForDpi(kTitleHeight, layout.dpi));
  // Must precede LayOutDials, which reads footer.top as its lower limit.
  layout.footer = {bounds.left, bounds.bottom - ScaleForDpi(kFooterTop, layout.dpi), bounds.right, bounds.bottom};
  LayOutFooter(layout, kind, bounds);
  if (is_score) {
    layout.scorePanel = {bounds.left, layout.title.bottom, bounds.right, layout.footer.top};
  } else {
    LayOutDials(layout, bounds);
  }
  return layout;
}

}  // namespace zorv::host
