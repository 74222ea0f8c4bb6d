// What a video is to show.
#pragma once

namespace zorv::host {

enum class RecordingView { kSummary = 0, kPowerAndFreq = 1, kCpu = 2, kGpu = 3, kNpu = 4, kBenchmarks = 5 };

struct RecordingChoice {
  RecordingView view = RecordingView::kSummary;
  bool showTimestamp = false;
};

}  // namespace zorv::host
