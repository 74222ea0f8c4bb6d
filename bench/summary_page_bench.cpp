// What the frames of the Summary page cost, up to the back buffer, and how the window answers while it moves.
#include <cmath>
#include <cstdio>
#include <initializer_list>

#include "bench/goal.h"
#include "core/model/clock.h"
#include "host/render/rect.h"
#include "host/render/stroke_field.h"
#include "tests/host/pages/summary/summary_shell.h"
#include "tests/host/render/summary_lines.h"

namespace {

using namespace zorv;
using namespace zorv::host;

constexpr SIZE kNormalWindow{1356, 822};
constexpr int kRuns = 60;

// Best time of painting the page with the clip region set to the union of the given rectangles.
// The page is always handed its full bounds, so any saving comes from how it treats the clip.
double FrameMilliseconds(tests::SummaryShell& shell, std::initializer_list<RECT> dirty, int runs = kRuns) {
  const RECT bounds = shell.canvas.Bounds();
  DibSurface surface;
  std::vector<RECT> moving;
  const PaintContext context{.dc = surface.Ensure(Width(bounds), Height(bounds)), .moving = &moving};
  // The clip starts out empty because the loop can only add to it; joined to the unrestricted
  // surface, the rectangles would change nothing. ExtSelectClipRgn works on a copy, so each region
  // may be freed at once.
  IntersectClipRect(context.dc, 0, 0, 0, 0);
  for (const RECT& rect : dirty) {
    ExtSelectClipRgn(context.dc, platform::OwnedRegion(CreateRectRgnIndirect(&rect)).Get(), RGN_OR);
  }
  return bench::BestMilliseconds(runs, [&] { shell.page.Paint(context, bounds); });
}

// How many samples the memory plot can show. A plot of 640 pixels, with a multiplier of 15 and 16
// pixels per update, gives 640 * 15 / 4 / 16 = 150. The width comes from the page's layout, so the
// shell is shown first.
int ScreenfulOfSamples(tests::SummaryShell& shell) {
  const AppSettings& settings = shell.settings.Get();
  return Width(shell.page.CanvasLayout().memoryPlot) * settings.graphHistoryMultiplier / 4 /
         settings.graphPixelsPerUpdate;
}

// The two are measured by turns, so that a burst of work elsewhere on the machine weighs on both alike.
void MeasureFullestHistory() {
  // Each turn paints 60 / 6 = 10 frames per shell, so both still get kRuns frames in all.
  constexpr int kTurns = 6;
  tests::SummaryShell screenful, fullest;
  // Both windows have one size, so the plots cover equal areas and only the length of the history
  // differs.
  for (tests::SummaryShell* shell : {&screenful, &fullest}) shell->Show(PageIndex::kSummary, kNormalWindow);
  screenful.Record(ScreenfulOfSamples(screenful));
  fullest.Record(20 * ScreenfulOfSamples(fullest));
  const auto plots_of = [](tests::SummaryShell& shell) {
    const SummaryLayoutRects layout = shell.page.CanvasLayout();
    return FrameMilliseconds(shell, {layout.processorPlot, layout.memoryPlot}, kRuns / kTurns);
  };
  // Infinity lets the first turn replace it without a special case.
  double first_plots = INFINITY, plots = INFINITY;
  for (int turn = 0; turn < kTurns; ++turn) {
    first_plots = std::min(first_plots, plots_of(screenful));
    plots = std::min(plots, plots_of(fullest));
  }
  std::printf("Summary: %.2f ms for the plots over a screenful of history, %.2f ms over the fullest\n", first_plots,
              plots);
  // A ratio does not depend on the speed of the machine: 1.0 ms over a screenful allows 1.3 ms
  // over twenty times as many samples.
  bench::ReportAtMost("Summary frame: fullest history against a screenful", plots / first_plots, 1.3, "x");
}

// Page and history stay the same for all four figures; only the clip differs.
void MeasureFrames() {
  tests::SummaryShell shell;
  shell.Show(PageIndex::kSummary, kNormalWindow);
  shell.Record(20 * ScreenfulOfSamples(shell));
  const SummaryLayoutRects layout = shell.page.CanvasLayout();
  const double plots = FrameMilliseconds(shell, {layout.processorPlot, layout.memoryPlot});
  const double whole = FrameMilliseconds(shell, {layout.bounds});
  const double meter = FrameMilliseconds(shell, {layout.meters[0]});
  const double row = FrameMilliseconds(shell, {layout.ProcessRow(0)});
  std::printf("Summary: %.2f ms whole, %.2f ms for the plots, %.3f ms for a meter, %.3f ms for a row\n", whole, plots,
              meter, row);
  // With a whole frame of 3 ms, a meter may take 0.3 ms. A page that painted everything whatever
  // the clip would come out near 1.
  bench::ReportAtMost("Summary frame: only a meter against a whole one", meter / whole, 0.1, "x");
}

// The glowing lines alone, as the painter received them in a real frame with full plots.
void MeasureLines() {
  DibSurface surface;
  const HDC dc = surface.Ensure(1200, 640);
  const double lines = bench::BestMilliseconds(kRuns * 4, [&] {
    for (const tests::ReplayedLine& line : tests::SummaryLines()) {
      PixelCanvas canvas(dc, line.plot);
      StrokeField field(canvas, {1, 7.5714283f, 0.26571429f});
      field.AddPolyline(line.points);
      field.Paint([](int) { return RGB(0, 200, 255); });
    }
  });
  // Printed for information only; no goal is tied to this figure.
  std::printf("Summary: %.3f ms for the lines of a frame with full plots, replayed\n", lines);
}

// Every frame is made to take several periods, while the graphs glide, the meters move and the rows flash.
void MeasureOverload() {
  // At 60 frames a second a period is about 16.7 ms, so 40 ms spans more than two.
  constexpr DWORD kSlowFrameMs = 40;
  constexpr std::int64_t kDurationNs = 5 * core::kNsPerSecond;
  tests::SummaryShell shell;
  // The overlay draws nothing; its sleep stands in for slow painting and holds the thread just as
  // long.
  shell.canvas.AddOverlay({[] { return true; }, [](const PaintContext&, const RECT&) { Sleep(kSlowFrameMs); }});
  shell.Show(PageIndex::kSummary, kNormalWindow);
  shell.snapshots.Start();
  // Waits for the first few entries, so that the measured span does not begin on an empty history.
  tests::TestShell::PumpUntil([&] { return shell.history.AttributionHistory().EntryCount() > 2; });

  // Input is taken before paints and timers, so it waits for one message at most.
  std::int64_t painting_ns = 0, longest_turn_ns = 0;
  const std::int64_t started = core::SteadyNowNs();
  while (core::SteadyNowNs() - started < kDurationNs) {
    MSG message;
    GetMessageW(&message, nullptr, 0, 0);
    const std::int64_t taken = core::SteadyNowNs();
    // Only the dispatch is timed. Time spent waiting in GetMessageW belongs to no turn, though it
    // does count in the elapsed time.
    DispatchMessageW(&message);
    const std::int64_t turn_ns = core::SteadyNowNs() - taken;
    longest_turn_ns = std::max(longest_turn_ns, turn_ns);
    // Paints of other windows count towards the longest turn but not towards the share of
    // painting.
    if (message.message == WM_PAINT && message.hwnd == shell.canvas.Window()) painting_ns += turn_ns;
  }
  // Taken afresh, since the clock is checked only between messages and the last turn may run past
  // the five seconds.
  const auto elapsed_ns = static_cast<double>(core::SteadyNowNs() - started);
  bench::ReportAtMost("Summary, slow frames: longest wait of input", static_cast<double>(longest_turn_ns) / 1e6, 100,
                      "ms");
  // Painting for 2.5 s out of 5 s just meets the goal of 0.5; the rest is left for input and
  // timers.
  bench::ReportAtMost("Summary, slow frames: share of the thread", static_cast<double>(painting_ns) / elapsed_ns, 0.5,
                      "x");
}

}  // namespace

int main() {
  MeasureFullestHistory();
  MeasureFrames();
  MeasureLines();
  MeasureOverload();
}
