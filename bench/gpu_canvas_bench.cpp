// What a frame costs the user-interface thread with a graphics device, against the same frame with GDI alone.
#include <cstdio>
#include <string>

#include "bench/goal.h"
#include "host/pages/performance/device_painter.h"
#include "host/render/directx_renderer.h"
#include "host/render/pixel_canvas.h"
#include "host/render/rect.h"
#include "tests/host/pages/performance/performance_shell.h"
#include "tests/host/pages/summary/summary_shell.h"

namespace {

using namespace zorv;
using namespace zorv::host;

// Paints the same page frame through GDI and into a GPU recording, and compares the time each
// takes. MeasureSummary and MeasureManyProcessors each fill a test shell with history, then give
// MeasureFrame the canvas, the rectangles that change and a paint callback. The goals are judged
// on recording alone; presenting is only printed.
constexpr SIZE kNormalWindow{1356, 822};
constexpr int kRuns = 40;

// A frame in which the graphs glide.
void MeasureFrame(const std::string& name, const PageCanvas& canvas, std::initializer_list<RECT> dirty,
                  const std::function<void(const PaintContext&)>& paint) {
  // Without a graphics device there is nothing to compare, so the function prints a line and
  // returns before any goal is reported.
  std::unique_ptr<GpuCompositor> compositor = GpuCompositor::Create();
  if (!compositor) return void(std::printf("%s: there is no graphics device\n", name.c_str()));
  WindowsDirectXRenderer renderer(std::move(compositor));
  const RECT bounds = canvas.Bounds();
  DibSurface surface;
  std::vector<RECT> moving;
  const PaintContext context{.dc = surface.Ensure(Width(bounds), Height(bounds)), .moving = &moving};
  const ScopedDcState clipped(context.dc, {});
  // The union of these rectangles becomes the clip, which VisibleParts later reads from the same
  // device context. ExtSelectClipRgn works on a copy of the region, so the temporary may be freed
  // at the end of the statement.
  for (const RECT& rect : dirty) {
    ExtSelectClipRgn(context.dc, platform::OwnedRegion(CreateRectRgnIndirect(&rect)).Get(), RGN_OR);
  }

  const WindowDc screen(canvas.Window());
  const double gdi_painting = bench::BestMilliseconds(kRuns, [&] { paint(context); });
  // Paints again before copying the changed rectangles to the window, so this figure is the whole
  // GDI frame. It is the divisor of the goal below; the painting figure is only printed.
  const double gdi = bench::BestMilliseconds(kRuns, [&] {
    paint(context);
    for (const RECT& rect : dirty) {
      BitBlt(screen.Get(), rect.left, rect.top, Width(rect), Height(rect), context.dc, rect.left, rect.top, SRCCOPY);
    }
  });

  GpuRecording recording;
  // Restarting first keeps the runs from piling up in one recording. The scope lasts only as long
  // as the lambda, so it has closed before Present reads the recording.
  const auto record = [&] {
    recording.Restart(VisibleParts(context.dc, bounds));
    const GpuRecording::Scope scope(recording, context.dc, false);
    paint(context);
  };
  const double recorded = bench::BestMilliseconds(kRuns, record);
  const double presented = bench::BestMilliseconds(kRuns, [&] {
    record();
    renderer.Present(canvas.Window(), surface, recording, std::nullopt);
  });
  // Records the same frame once more after the last Present. Whatever area the atlas then reports
  // as changed was drawn anew for a frame that should need nothing new: a changed area of 16 by 8
  // counts as 128 px and misses the goal of zero.
  record();
  const RECT new_sprites = recording.Atlas().TakeChanged();

  std::printf(
      "%s: GDI %.2f ms painted, %.2f ms shown; GPU %.2f ms recorded, %.2f ms presented (%zu quads, %zu segments)\n",
      name.c_str(), gdi_painting, gdi, recorded, presented, recording.Quads().size(), recording.Segments().size());
  // A GDI frame of 3 ms allows 1 ms for recording.
  bench::ReportAtMost((name + ": painting and recording against GDI").c_str(), recorded / gdi, 1.0 / 3, "x");
  bench::ReportAtMost((name + ": new sprites in a steady frame").c_str(), Width(new_sprites) * Height(new_sprites), 0,
                      "px");
}

void MeasureSummary() {
  tests::SummaryShell shell;
  shell.Show(PageIndex::kSummary, kNormalWindow);
  shell.Record(2000);
  const SummaryLayoutRects layout = shell.page.CanvasLayout();
  MeasureFrame("Summary", shell.canvas, {layout.processorPlot, layout.memoryPlot},
               [&](const PaintContext& context) { shell.page.Paint(context, layout.bounds); });
}

void MeasureManyProcessors() {
  tests::PerformanceShell shell;
  // The count is set before the page is shown and the history recorded, so that both see 128
  // processors.
  shell.machine.logicalProcessorCount = 128;
  shell.Show(PageIndex::kPerformance, kNormalWindow);
  shell.Record(60);
  const GraphHistory& graphs = shell.history.Graphs();
  const DeviceView view =
      BuildDeviceView(*shell.history.Devices().FirstOfKind(core::DeviceKind::kCpu),
                      shell.snapshots.DisplaySnapshot().get(), graphs, {.cpu = CpuGraphMode::kLogical}, CurrentTheme());
  const PerformanceLayout layout = ComputePerformanceLayout(view, shell.canvas.Bounds(), USER_DEFAULT_SCREEN_DPI);
  // The backdrops and the meter live outside the paint callback, so what one run leaves in them is
  // there for the next. The scene keeps a pointer to the backdrops, which must therefore outlive
  // it.
  GridBackdrops backdrops;
  const DeviceScene scene{.view = view,
                          .layout = layout,
                          .history = graphs,
                          .options = CurrentGraphOptions(shell.settings.Get(), shell.history, shell.clock),
                          .backdrops = &backdrops};
  LedMeterAnimation meter;
  MeasureFrame("128 processors", shell.canvas, {layout.graph},
               [&](const PaintContext& context) { PaintDeviceView(context, scene, meter); });
}

}  // namespace

int main() {
  MeasureSummary();
  MeasureManyProcessors();
}
