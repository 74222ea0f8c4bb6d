// Paints the chosen view into a video frame, whatever the window is showing. User-interface thread only.
#pragma once

#include <windows.h>

#include "host/recorder/video/recording_choice.h"
#include "host/shell/feature_links.h"
#include "host/shell/graph_clock.h"
#include "host/shell/live_history.h"
#include "host/shell/performance_painter.h"

namespace zorv::host {

// Holds references only, so the views must outlive every copy of this struct.
struct RecordableViews {
  IRecordableView& summary;
  IRecordableView& power;
  IPerformancePainter& performance;
  IRecordableView& benchmarks;
};

class RecordingFramePainter {
 public:
  // The struct of views is copied and may be a temporary, but the settings, history, clock and the
  // views themselves are kept by reference and must outlive the painter.
  RecordingFramePainter(const SettingsStore& settings, const LiveHistory& history, const GraphClock& clock,
                        const RecordableViews& views)
      : settings_(settings), history_(history), clock_(clock), views_(views) {}

  void Paint(const PaintContext& context, const RECT& frame, RecordingView view) const;
  void ReleaseFrameState() const;

 private:
  // Reads the devices and settings afresh at each call, so a device that appears during a
  // recording can change the layout from one frame to the next.
  void PaintDevices(const PaintContext& context, const RECT& frame, core::DeviceKind kind) const;

  const SettingsStore& settings_;
  const LiveHistory& history_;
  const GraphClock& clock_;
  RecordableViews views_;
};

}  // namespace zorv::host
