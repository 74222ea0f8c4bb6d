// The stop button, the record button and the clock, at the right end of the status strip. User-interface thread only.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "host/shell/status_strip.h"

namespace zorv::host {

// Hours, minutes, seconds and the frame within the second; it stops at 99:59:59.29.
std::wstring FormatRecordingClock(std::int64_t elapsed_ns);

class RecordingControls final : public IStripItem {
 public:
  RecordingControls(StatusStrip& strip, std::function<void()> stop, std::function<void()> record);

  void SetRecording(bool recording);
  // Repaints only the clock.
  void SetElapsed(std::int64_t elapsed_ns);

  int Width(int dpi) const override;
  void Paint(const PaintContext& context, const RECT& rect) override;
  void Click(POINT point, const RECT& rect) override;
  std::vector<StripTooltip> Tooltips(const RECT& rect, int dpi) const override;
  std::vector<RECT> ClickTargets(const RECT& rect, int dpi) const override;  // the two buttons; the clock does nothing

 private:
  StatusStrip& strip_;
  std::function<void()> stop_, record_;
  bool recording_ = false;
  std::optional<std::int64_t> elapsed_ns_;  // from the first frame on
  RECT clock_rect_{};                       // as last painted
};

}  // namespace zorv::host
