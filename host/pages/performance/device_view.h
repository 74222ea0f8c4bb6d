// What the Performance page shows of one device, worked out once for each snapshot. Texts are ready to be drawn.
// User-interface thread only.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "host/history/device_details.h"
#include "host/history/series_builder.h"
#include "host/render/theme.h"

namespace zorv::host {

enum class GpuGraphMode { kOverall = 0, kEngines = 1 };

// They last for the run, and are never saved.
struct GraphModes {
  CpuGraphMode cpu = CpuGraphMode::kLogical;
  GpuGraphMode gpu = GpuGraphMode::kEngines;
  bool showKernelTimes = true;

  bool operator==(const GraphModes&) const = default;
};

const wchar_t* CpuGraphModeName(CpuGraphMode mode);  // English

struct GraphLine {
  SampleValue value;
  COLORREF color = 0;
  bool keyedEligible = false;
};

// One plot, with its lines from back to front.
struct GraphPane {
  core::SeriesKey series;
  double scaleMax = 100;
  std::vector<GraphLine> lines;
  std::wstring title;
  std::wstring valueText;  // of a GPU's cells
};

struct DeviceLiveValue {
  std::optional<double> fraction;  // how full the meter is
  std::wstring text;
};

struct DeviceView {
  core::SeriesKey key;
  std::wstring title, subtitle;
  std::optional<DetailRow> subtitleLink;  // its value is the part of the subtitle that can be clicked
  DeviceLiveValue live;
  bool needsAdministrator = false;  // the live text says so

  GraphModes modes;
  bool hasEngines = false;
  GraphPane main;
  std::vector<GraphPane> cells;  // when there are any, they take the main graph's place
  std::vector<GraphPane> memoryCells;
  std::optional<GraphPane> transferRate;  // a disk's second graph

  DeviceDetailPanel details;
};

// `snapshot` may be null. The view refers to `history`, which must outlive it.
DeviceView BuildDeviceView(const core::DeviceSnapshot& device, const core::SystemSnapshot* snapshot,
                           const GraphHistory& history, const GraphModes& modes, const Theme& theme);

// The device's undivided graph, without a title or kernel times.
GraphPane OverallPane(const core::SeriesKey& device, const GraphHistory& history, const Theme& theme);
DeviceLiveValue LiveValueOf(const core::DeviceSnapshot& device, const GraphHistory& history);

}  // namespace zorv::host
