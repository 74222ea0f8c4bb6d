/*
 * Sends a recording view to whatever can paint it. Summary, power and benchmarks paint the frame
 * themselves, while the CPU, GPU and NPU views gather the matching devices from the history first.
 * The number found decides between a black frame, the full performance page and a grid of tiles.
 */
#include "host/recorder/video/frame_painter.h"

#include <vector>

#include "host/recorder/video/device_tiles.h"
#include "host/render/gdi.h"

namespace zorv::host {

void RecordingFramePainter::Paint(const PaintContext& context, const RECT& frame, RecordingView view) const {
  const ScopedDcState state(context.dc);
  switch (view) {
    case RecordingView::kSummary:
      return views_.summary.PaintFrame(context, frame);
    case RecordingView::kPowerAndFreq:
      return views_.power.PaintFrame(context, frame);
    case RecordingView::kCpu:
      return PaintDevices(context, frame, core::DeviceKind::kCpu);
    case RecordingView::kGpu:
      return PaintDevices(context, frame, core::DeviceKind::kGpu);
    case RecordingView::kNpu:
      return PaintDevices(context, frame, core::DeviceKind::kNpu);
    case RecordingView::kBenchmarks:
      return views_.benchmarks.PaintFrame(context, frame);
  }
}

void RecordingFramePainter::ReleaseFrameState() const {
  // The performance painter has another interface and is not part of this loop.
  for (IRecordableView* view : {&views_.summary, &views_.power, &views_.benchmarks}) view->ReleaseFrameState();
}

void RecordingFramePainter::PaintDevices(const PaintContext& context, const RECT& frame, core::DeviceKind kind) const {
  // Holds pointers to the history's rows and not copies, so the list must not outlive this call.
  std::vector<const core::DeviceSnapshot*> devices;
  for (const core::DeviceSnapshot& device : history_.Devices().Rows()) {
    if (device.series.kind == kind) devices.push_back(&device);
  }
  // Fills the frame even when there is nothing to show, so that no earlier picture remains in it.
  if (devices.empty()) return FillSolid(context.dc, frame, RGB(0, 0, 0));
  if (devices.size() == 1) return views_.performance.PaintPerformanceDevice(context, frame, *devices.front());
  PaintDeviceTiles(context, frame, devices, history_.Graphs(), CurrentGraphOptions(settings_.Get(), history_, clock_));
}

}  // namespace zorv::host
