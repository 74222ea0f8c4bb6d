// The recent past of every device, from which all history graphs are drawn. User-interface thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/model/system_snapshot.h"
#include "core/sampling/update_speed.h"
#include "core/telemetry/hardware_telemetry_frame.h"
#include "host/history/history_sample.h"
#include "host/history/series_keys.h"

namespace zorv::host {

inline constexpr std::uint64_t kGraphHistoryByteBudget = 256ULL << 20;

// The hottest usable temperature of a snapshot. Unlike core::ThermalHotspot, it outlives that snapshot.
struct HotspotSummary {
  std::optional<double> celsius;
  std::optional<core::HardwareDeviceClass> deviceClass;
  std::string caption;
};

// How much history the graphs can show.
struct GraphExtent {
  int pixelsPerUpdate = 16;
  bool compressed = true;
  int multiplier = 15;
  std::uint64_t widthLimit = 2048;  // see GraphHistoryWidthLimit
};

struct IngestOptions {
  GraphExtent extent;
  CombinedKinds combined;
  std::int64_t samplingIntervalNs = core::kNsPerSecond;
  bool refreshHeld = false;
  int simulatedGpuCount = 1;
  std::function<void(std::string_view line)> logBreak;  // may be empty
};

// From the width of the widest monitor in pixels; 0 when none is known.
std::uint64_t GraphHistoryWidthLimit(int widest_monitor);
// In samples.
std::uint64_t GraphHistoryLength(const GraphExtent& extent);
// The nanoseconds that one pixel column stands for; at least 1.
std::int64_t GraphPixelInterval(std::int64_t sampling_interval_ns, int pixels_per_update);

class GraphHistory {
 public:
  // Adds a sample to every series and drops those whose device has gone. False, and nothing is added, for a snapshot
  // that follows the last too closely to be drawn.
  bool IngestSnapshotHistory(const core::SystemSnapshot& snapshot, const IngestOptions& options = {});
  void ResizeGraphHistory(const GraphExtent& extent);

  // Empty, and zero, for a key without history.
  const HistorySeries& Series(const core::SeriesKey& key) const;
  SeriesRatePeaks RatePeaks(const core::SeriesKey& key) const;
  // One logical processor of a processor sample, or null.
  const CoreSample* HistorySampleAt(const HistorySample& sample, std::uint64_t position) const {
    return cores_.At(sample, position);
  }

  // The full scale of a throughput meter: the largest value that was asked about for this series, and at least 64 KB
  // a second. All views share it. It is the painters' memory, not history, which is why they may raise it.
  double RunningScaleMax(const core::SeriesKey& key, double value) const;

  const HotspotSummary& ThermalHotspot() const { return hotspot_; }
  // Of the newest sample; 0 before the first.
  std::int64_t LastGraphTime() const { return last_graph_time_; }
  // For a snapshot that is no older than the last one offered.
  std::int64_t GraphTimeOf(std::int64_t steady_time_ns) const;

  std::uint64_t GraphHistorySampleCount() const;
  std::uint64_t BytesHeld() const;

 private:
  struct Track {
    HistorySeries samples;
    SeriesRatePeaks peaks;
  };

  struct Retention {
    std::uint64_t capacity = 0;
    std::int64_t cutoff = 0;
  };

  class Ingest;

  bool NoteGraphSampleTime(std::int64_t steady_time_ns, const IngestOptions& options);
  bool StartsBreak(const core::SystemSnapshot& snapshot, std::int64_t interval_ns, const IngestOptions& options) const;
  Retention RetentionFor(const GraphExtent& extent, std::uint64_t bytes_per_update) const;
  void TrimHistorySeries(Track& track, const Retention& retention);
  void DropVanishedSeries();

  std::map<core::SeriesKey, Track> tracks_;
  CoreSampleRing cores_;
  mutable std::map<core::SeriesKey, double> scale_maxima_;
  HotspotSummary hotspot_;
  std::uint64_t logical_processor_count_ = 0;
  std::int64_t graph_time_offset_ = 0;
  std::int64_t last_graph_time_ = 0;
  std::int64_t last_snapshot_time_ = 0;
  std::int64_t last_sample_interval_ = 0;
};

}  // namespace zorv::host
