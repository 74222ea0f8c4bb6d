// What the Flight Recorder page shows of the recorder: texts in the user's language, and the series of the latest
// samples. User-interface thread only.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "host/recorder/trace/flight_recorder.h"

namespace zorv::host {

inline constexpr std::size_t kChartSampleCount = 180;

enum class SeriesKind { kPerformanceCores = 0, kEfficiencyCores, kGpu, kNpu, kMediaEngines, kMemory, kThermals };

struct SeriesItem {
  std::wstring name;
  TraceValues values;
};

// Every series has one entry for each sample shown.
struct SeriesBlock {
  SeriesKind kind;
  std::wstring title, countLabel, valueText, itemCaption;
  COLORREF color = 0;  // before the display mode
  double scaleMax = 100;
  TraceValues aggregate;
  std::vector<SeriesItem> items;  // cores, engines or sensors
};

struct FlightRecorderButton {
  const wchar_t* caption;  // English
  bool enabled = true;
};

struct FlightRecorderView {
  FlightRecorderMode mode = FlightRecorderMode::kLive;
  std::wstring title, summary;
  std::vector<FlightRecorderButton> buttons;
  std::wstring status;
  std::wstring replayFile;
  double replayProgress = 0;
  std::uint64_t coreCount = 0;
  std::vector<SeriesBlock> blocks;  // none before the first sample
};

FlightRecorderView BuildFlightRecorderView(const FlightRecorder& recorder);

}  // namespace zorv::host
