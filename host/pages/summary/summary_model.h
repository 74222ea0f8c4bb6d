// The figures and texts of the Summary page, worked out once for each snapshot. Texts are translated already.
// User-interface thread only.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host/history/graph_history.h"
#include "host/pages/summary/device_tiles.h"
#include "host/render/graph_scale.h"

namespace zorv::host {

struct MeterReading {
  std::optional<double> percent;
  std::wstring text;
  std::wstring widest;  // of the texts that the meter can show, which its font is chosen for
};

using AxisLabels = std::array<std::wstring, 3>;  // from the top down

struct ProcessorSummary {
  std::optional<core::SeriesKey> series;
  double scaleFactor = 1;
  AxisLabels percentLabels, temperatureLabels;
  std::wstring countText, speedText;
};

struct MemorySummary {
  std::optional<core::SeriesKey> series;
  std::optional<double> totalBytes;
  std::wstring usageText;
  std::wstring availableText, cachedText, swapText;
};

struct SummaryModel {
  std::wstring bannerClock;
  MeterReading cpuMeter, clockMeter, temperatureMeter, gpuMeter, memoryMeter;
  ProcessorSummary processor;
  MemorySummary memory;
  std::vector<DeviceTile> tiles;
};

struct SummarySources {
  const core::SystemSnapshot* snapshot;  // null before the first
  std::span<const core::DeviceSnapshot> devices;
  const GraphHistory& graphs;
  std::optional<double> clockLevel = std::nullopt;
  double cpuScaleFactor = 1;
};

SummaryModel BuildSummaryModel(const SummarySources& sources);

// At most four characters up to 999%.
std::wstring FormatPercentCompact(std::optional<double> percent);
// The processor's load for its banner: at that graph time, or else now.
std::wstring ProcessorBannerPercent(const SummaryModel& model, const GraphHistory& graphs,
                                    std::optional<std::int64_t> time);

struct PercentRange {
  double low = 0, high = 100;
};

// Memory use hardly moves on the scale of all memory, so its graph zooms in on what a plot this wide shows.
PercentRange ZoomedMemoryRange(const HistorySeries& history, double total_bytes, const GraphTimeAxis& axis, int width);

}  // namespace zorv::host
