// The Flight Recorder page: it feeds the recorder, shows it, and turns clicks and keys into its commands. Left and
// Right choose a button and Space presses it; with Shift they step through a replay. User-interface thread only.
#pragma once

#include <windows.h>

#include "host/recorder/trace/flight_recorder.h"
#include "host/recorder/trace/flight_recorder_layout.h"
#include "host/shell/page_canvas.h"

namespace zorv::host {

class FlightRecorderPage final : public IPage, private ICanvasView {
 public:
  FlightRecorderPage(MessageRouter& messages, const SettingsStore& settings, SnapshotFeed& snapshots, PageHost& pages,
                     PageCanvas& canvas, FolderSource folder = FlightRecorderFolder);

  void Enter() override;
  void Leave() override;
  void Refresh() override;
  void OnSnapshot() override;

  FlightRecorder& Recorder() { return recorder_; }

 private:
  void Paint(const PaintContext& context, const RECT& bounds) override;
  MessageResult HandleInput(const Message& message) override;

  void CaptureLatestSnapshot();
  void ShowState();
  void UpdateLayout();

  void OnFlightRecorderClick(POINT point);
  bool OnKey(WPARAM key);
  void PressButton(std::size_t index);
  void PickReplayTrace();
  void StepReplay();
  void Scroll(int request);
  void ScrollByWheel(int delta);
  void ScrollTo(int position);
  bool ConfirmCloseWithUnsavedTrace();

  MessageRouter& messages_;
  const SettingsStore& settings_;
  const SnapshotFeed& snapshots_;
  PageCanvas& canvas_;
  FlightRecorder recorder_;
  bool active_ = false;
  FlightRecorderView view_;
  FlightRecorderLayout layout_;
  int scroll_ = 0;
  std::size_t focused_button_ = 0;
  bool uses_keyboard_ = false;
};

}  // namespace zorv::host
