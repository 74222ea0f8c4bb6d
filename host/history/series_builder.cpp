#include "host/history/series_builder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <ranges>
#include <utility>
#include <vector>

namespace zorv::host {
namespace {

// Beyond each edge: one to carry the line out of the plot, and one to give that piece its curve.
constexpr int kSamplesBeyondEdge = 2;
constexpr double kOldestMarkerColumns = 6;

// Collects points into the runs of a series, keeping of each pixel column its first, highest, lowest and last. The
// runs are refilled where they stand, so that a series built again for each frame needs no fresh memory.
class RunCollector {
 public:
  explicit RunCollector(std::vector<std::vector<GraphPoint>>& runs) : runs_(runs) {}

  void Add(GraphPoint point) {
    const Numbered entry{++added_, point};
    const float column = PixelColumnOf(point.x);
    if (column_ && column != column_->x) CloseColumn();
    if (!column_) column_ = {column, entry, entry, entry, entry};
    if (point.y < column_->highest.point.y) column_->highest = entry;
    if (point.y > column_->lowest.point.y) column_->lowest = entry;
    column_->last = entry;
  }

  void CloseRun() {
    CloseColumn();
    if (open_ && runs_[used_].size() >= 2) ++used_;
    open_ = false;
  }

  // After the last point.
  void Finish() {
    CloseRun();
    runs_.resize(used_);
  }

 private:
  struct Numbered {
    std::size_t number = 0;
    GraphPoint point;
  };
  struct Column {
    float x;  // of the pixel column
    Numbered first, highest, lowest, last;
  };

  std::vector<GraphPoint>& OpenRun() {
    if (!open_) {
      if (used_ == runs_.size()) runs_.emplace_back();
      runs_[used_].clear();
      open_ = true;
    }
    return runs_[used_];
  }

  void CloseColumn() {
    if (!column_) return;
    const auto [earlier, later] = std::ranges::minmax(column_->highest, column_->lowest, {}, &Numbered::number);
    std::vector<GraphPoint>& run = OpenRun();
    std::size_t previous = 0;
    for (const Numbered& entry : {column_->first, earlier, later, column_->last}) {
      if (std::exchange(previous, entry.number) != entry.number) run.push_back(entry.point);
    }
    column_.reset();
  }

  std::vector<std::vector<GraphPoint>>& runs_;
  std::size_t used_ = 0;  // runs of two points or more
  bool open_ = false;     // runs_[used_] is being filled
  std::optional<Column> column_;
  std::size_t added_ = 0;
};

// Follows the samples on both sides of the present, to tell the value there.
class PresentValue {
 public:
  explicit PresentValue(const GraphTimeAxis& axis) : axis_(axis) {}

  void NoteBreak() { before_.reset(); }
  void Note(std::int64_t time, double value) {
    if (time <= axis_.now) {
      before_ = {time, value};
    } else if (!after_) {
      after_ = {time, value};
    }
  }

  std::optional<double> Value() const {
    if (!before_) return std::nullopt;
    const auto age = static_cast<double>(axis_.now - before_->time);
    if (after_)
      return std::lerp(before_->value, after_->value, age / static_cast<double>(after_->time - before_->time));
    if (age / static_cast<double>(axis_.nsPerColumn) > kOldestMarkerColumns) return std::nullopt;
    return before_->value;
  }

 private:
  struct Timed {
    std::int64_t time;
    double value;
  };

  const GraphTimeAxis& axis_;
  std::optional<Timed> before_, after_;
};

// Where across a plot each sample's time lies. The series of a frame share an axis, and a grid's share their samples
// too, so a place found for one series serves the next; it is known by its sample's time. The cells of a grid differ
// in width by a pixel, so a few widths are kept. User-interface thread only, like all painting.
class TimePlaces {
 public:
  static TimePlaces& On(const GraphTimeAxis& axis, int width) {
    static std::array<TimePlaces, 4> kept;
    static std::size_t next = 0;
    for (TimePlaces& places : kept) {
      if (places.axis_ == axis && places.width_ == width) return places;
    }
    TimePlaces& places = kept[next++ % kept.size()];
    places.axis_ = axis;
    places.width_ = width;
    places.scale_ = GraphScale(axis, width);
    places.known_.clear();
    return places;
  }

  // `index` is the sample's place in its history, where the next series will look for it.
  double FractionOf(std::size_t index, std::int64_t time) {
    if (index >= known_.size()) known_.resize(index + 1);
    Place& place = known_[index];
    if (place.time != time) place = {time, MapGraphValue(scale_, static_cast<double>(axis_.now - time))};
    return place.fraction;
  }

 private:
  struct Place {
    std::int64_t time = 0;
    double fraction = 0;
  };

  GraphTimeAxis axis_;
  int width_ = 0;
  GraphScale scale_{0, false, 0};
  std::vector<Place> known_;
};

bool IsDrawable(const std::optional<double>& value) { return value && std::isfinite(*value); }

std::ranges::subrange<HistorySeries::const_iterator> SamplesInView(const HistorySeries& history,
                                                                   const SampleValue& value, const GraphTimeAxis& axis,
                                                                   int width) {
  if (history.front().time == 0 || history.back().time == 0) return history;
  auto first = std::ranges::lower_bound(history, GraphWindowStart(axis, width), {}, &HistorySample::time);
  auto end = std::ranges::upper_bound(history, axis.now, {}, &HistorySample::time);
  // No line crosses a missing value, so nothing that lies beyond one at the left can be seen.
  for (int taken = 0; taken < kSamplesBeyondEdge && first != history.begin(); ++taken) {
    if (!IsDrawable(value(*--first))) break;
  }
  for (int taken = 0; taken < kSamplesBeyondEdge && end != history.end(); ++end) taken += IsDrawable(value(*end));
  return {first, end};
}

}  // namespace

std::optional<double> ThroughputTotal(const HistorySample& sample) {
  if (!sample.readOrReceiveRate && !sample.writeOrSendRate) return std::nullopt;
  return sample.readOrReceiveRate.value_or(0) + sample.writeOrSendRate.value_or(0);
}

SampleValue ValueOfCore(const GraphHistory& history, CoreId core, std::uint64_t position, CoreValue which) {
  return [&history, core, position, which](const HistorySample& sample) -> std::optional<double> {
    const CoreSample* entry = history.HistorySampleAt(sample, position);
    if (!entry || CoreId(entry->group, entry->number) != core) return std::nullopt;
    return which == CoreValue::kBusy ? entry->busyPercent : entry->kernelPercent;
  };
}

SampleValue ValueOfClass(const GraphHistory& history, core::ProcessorClass processor_class, CoreValue which) {
  return [&history, processor_class, which](const HistorySample& sample) {
    return AverageCoreValueByClass(history, processor_class, sample, which);
  };
}

SampleValue ValueOfNumaNode(const GraphHistory& history, std::uint32_t node, CoreValue which) {
  return [&history, node, which](const HistorySample& sample) {
    return AverageCoreValueByNumaNode(history, node, sample, which);
  };
}

GraphSeries BuildSeriesPoints(const HistorySeries& history, const SampleValue& value, const PlotArea& plot,
                              const GraphTimeAxis& axis, double scale_max, bool smooth) {
  GraphSeries series;
  BuildSeriesPoints(history, value, plot, axis, scale_max, smooth, series);
  return series;
}

void BuildSeriesPoints(const HistorySeries& history, const SampleValue& value, const PlotArea& plot,
                       const GraphTimeAxis& axis, double scale_max, bool smooth, GraphSeries& series) {
  series.smooth = smooth;
  series.marker.reset();
  const int width = plot.right - plot.left, height = plot.bottom - plot.top;
  if (history.size() < 2 || axis.now == 0 || width <= 0 || height <= 0) {
    series.runs.clear();
    return;
  }

  TimePlaces& places = TimePlaces::On(axis, width);
  const double top_value = scale_max > 1 ? scale_max : 1;
  const auto y_of = [&](double shown) {
    return static_cast<float>(plot.bottom - std::clamp(shown / top_value, 0.0, 1.0) * height);
  };
  // Samples without a time are spread evenly over the plot.
  const auto x_of = [&](HistorySeries::const_iterator sample) {
    const auto index = static_cast<std::size_t>(sample - history.begin());
    const double fraction =
        sample->time != 0 ? places.FractionOf(index, sample->time)
                          : static_cast<double>(history.size() - index - 1) / static_cast<double>(history.size() - 1);
    return static_cast<float>(plot.right - width * fraction);
  };

  PresentValue present(axis);
  const auto samples = SamplesInView(history, value, axis, width);
  RunCollector runs(series.runs);
  for (auto sample = samples.begin(); sample != samples.end(); ++sample) {
    const std::optional<double> shown = value(*sample);
    if (sample->breakBefore) present.NoteBreak();
    if (sample->breakBefore || !IsDrawable(shown)) runs.CloseRun();
    if (!IsDrawable(shown)) continue;
    runs.Add({x_of(sample), y_of(*shown)});
    if (sample->time != 0) present.Note(sample->time, *shown);
  }
  runs.Finish();
  if (const std::optional now = present.Value()) series.marker = {static_cast<float>(plot.right), y_of(*now)};
}

const HistorySample* NearestHistorySample(const HistorySeries& history, std::int64_t time) {
  if (history.empty()) return nullptr;
  const auto later = std::ranges::lower_bound(history, time, {}, &HistorySample::time);
  if (later == history.begin()) return &*later;
  const auto earlier = std::prev(later);
  return later == history.end() || time - earlier->time <= later->time - time ? &*earlier : &*later;
}

}  // namespace zorv::host
