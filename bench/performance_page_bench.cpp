// What the frames of the Performance page cost, up to the back buffer, and how the window answers when they are slow.
#include <cstdio>

#include "bench/goal.h"
#include "core/model/clock.h"
#include "host/pages/performance/device_painter.h"
#include "host/render/led_meter.h"
#include "host/render/rect.h"
#include "tests/host/pages/performance/performance_shell.h"

namespace {

using namespace zorv;
using namespace zorv::host;

constexpr RECT kCanvas{0, 0, 896, 738};  // in a window of the normal size
constexpr int kRuns = 40;

// The costs overlap: the whole frame includes the plots and the meter, so they are not parts to be
// added up.
struct FrameCosts {
  double full, plots, meter;  // milliseconds
};

// View, layout and scene are built once, before any timing, so the figures hold the cost of
// PaintDeviceView alone.
FrameCosts MeasureFrames(tests::PerformanceShell& shell, CpuGraphMode mode) {
  const GraphHistory& graphs = shell.history.Graphs();
  const DeviceView view =
      BuildDeviceView(*shell.history.Devices().FirstOfKind(core::DeviceKind::kCpu),
                      shell.snapshots.DisplaySnapshot().get(), graphs, {.cpu = mode}, CurrentTheme());
  const PerformanceLayout layout = ComputePerformanceLayout(view, kCanvas, USER_DEFAULT_SCREEN_DPI);
  const DeviceScene scene{view, layout, graphs, CurrentGraphOptions(shell.settings.Get(), shell.history, shell.clock)};
  DibSurface surface;
  const PaintContext context{surface.Ensure(Width(kCanvas), Height(kCanvas))};
  LedMeterAnimation meter;
  const auto cost_of = [&](const RECT& dirty) {
    // The clip lasts for one region's runs and is undone when the lambda returns, so the next
    // region starts from the unclipped surface.
    const ScopedDcState clipped(context.dc, dirty);
    return bench::BestMilliseconds(kRuns, [&] { PaintDeviceView(context, scene, meter); });
  };
  // Braces evaluate from left to right, so the whole canvas is painted first and the smaller
  // regions are then repainted over a finished frame, with the same meter animation.
  return {cost_of(kCanvas), cost_of(layout.graph), cost_of(LedGlowBounds(context, layout.meter))};
}

void Print(const char* name, const FrameCosts& costs) {
  std::printf("%s: %.2f ms whole, %.2f ms for the plots, %.3f ms for the meter\n", name, costs.full, costs.plots,
              costs.meter);
}

// The first measurement has to come before more history is recorded, as the shell keeps what it
// has. A frame whose cost followed the number of samples would come out far above the limit of
// 1.3.
void MeasureHistoryLength() {
  tests::PerformanceShell shell;
  const AppSettings& settings = shell.settings.Get();
  // The number of samples that fill the canvas, with the multiplier counted in quarters. A
  // multiplier of 4 and 2 pixels per update give 896 * 4 / 4 / 2 = 448. Multiplying first keeps
  // the integer division from losing the fraction.
  const int screenful = Width(kCanvas) * settings.graphHistoryMultiplier / 4 / settings.graphPixelsPerUpdate;
  shell.Record(screenful);
  const FrameCosts first = MeasureFrames(shell, CpuGraphMode::kOverall);
  shell.Record(20 * screenful);
  const FrameCosts fullest = MeasureFrames(shell, CpuGraphMode::kOverall);
  const FrameCosts grid = MeasureFrames(shell, CpuGraphMode::kLogical);
  Print("All processors in one graph", fullest);
  Print("A grid of 16 processors", grid);
  bench::ReportAtMost("Performance frame: fullest history against a screenful", fullest.full / first.full, 1.3, "x");
  bench::ReportAtMost("Performance frame: only the meter against a whole one", grid.meter / grid.full, 0.1, "x");
}

// Every frame is made to take several periods while the graphs glide.
void MeasureOverload() {
  constexpr std::int64_t kSlowFrameNs = 40'000'000, kDurationNs = 4 * core::kNsPerSecond;
  tests::PerformanceShell shell;
  std::int64_t painting_ns = 0, longest_turn_ns = 0;
  shell.canvas.AddOverlay({[] { return true; },
                           [&](const PaintContext&, const RECT&) {
                             // The time is measured around the sleep rather than taken as 40 ms,
                             // because Sleep may last longer than it is asked to.
                             const std::int64_t started = core::SteadyNowNs();
                             Sleep(kSlowFrameNs / 1'000'000);
                             painting_ns += core::SteadyNowNs() - started;
                           }});
  shell.Show(PageIndex::kPerformance);
  shell.snapshots.Start();
  tests::TestShell::PumpUntil([&] { return shell.history.Graphs().GraphHistorySampleCount() > 100; });

  // Input is taken before paints and timers, so it waits for one message at most.
  painting_ns = 0;
  const std::int64_t started = core::SteadyNowNs();
  // The clock is read only between messages, so the last turn may run past the four seconds.
  while (core::SteadyNowNs() - started < kDurationNs) {
    MSG message;
    GetMessageW(&message, nullptr, 0, 0);
    // Taken after GetMessageW returns, so that time spent idle, waiting for a message, does not
    // count as a turn.
    const std::int64_t taken = core::SteadyNowNs();
    DispatchMessageW(&message);
    longest_turn_ns = std::max(longest_turn_ns, core::SteadyNowNs() - taken);
  }
  bench::ReportAtMost("Slow frames: longest wait of input", static_cast<double>(longest_turn_ns) / 1e6, 100, "ms");
  // Half of the four seconds is 2 s, or about 50 frames of 40 ms. Painting again as soon as each
  // frame was done would bring the share close to 1.
  bench::ReportAtMost("Slow frames: share of the thread", static_cast<double>(painting_ns) / kDurationNs, 0.5, "x");
}

void MeasureManyProcessors() {
  tests::PerformanceShell shell;
  // Set before recording, so that the recorded history covers all 128 processors.
  shell.machine.logicalProcessorCount = 128;
  shell.Record(60);
  Print("A grid of 128 processors", MeasureFrames(shell, CpuGraphMode::kLogical));
}

}  // namespace

int main() {
  MeasureHistoryLength();
  MeasureManyProcessors();
  MeasureOverload();
}
