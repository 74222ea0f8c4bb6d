// Turns the visible part of a history into the points of a line. User-interface thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "host/history/cpu_graph_split.h"
#include "host/history/graph_history.h"
#include "host/render/graph_scale.h"
#include "host/render/graph_series.h"

namespace zorv::host {

// What a line shows of a sample. A pointer to a field, such as &HistorySample::kernelPercent, is one.
using SampleValue = std::function<std::optional<double>(const HistorySample&)>;

// Both directions together; missing only when both are.
std::optional<double> ThroughputTotal(const HistorySample& sample);
// These three refer to the history, which must outlive them.
SampleValue ValueOfCore(const GraphHistory& history, CoreId core, std::uint64_t position, CoreValue which);
SampleValue ValueOfClass(const GraphHistory& history, core::ProcessorClass processor_class, CoreValue which);
SampleValue ValueOfNumaNode(const GraphHistory& history, std::uint32_t node, CoreValue which);

struct PlotArea {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// `scale_max` is the value at the top edge. A pixel column gets at most four points, its extremes among them, and the
// line runs on a little past both edges. The cost depends on what is in view, not on the length of the history.
GraphSeries BuildSeriesPoints(const HistorySeries& history, const SampleValue& value, const PlotArea& plot,
                              const GraphTimeAxis& axis, double scale_max, bool smooth);
// The same into a series that is kept from one to the next, whose memory it reuses.
void BuildSeriesPoints(const HistorySeries& history, const SampleValue& value, const PlotArea& plot,
                       const GraphTimeAxis& axis, double scale_max, bool smooth, GraphSeries& series);

// The older one of two that are equally near; null for an empty history.
const HistorySample* NearestHistorySample(const HistorySeries& history, std::int64_t time);

}  // namespace zorv::host
