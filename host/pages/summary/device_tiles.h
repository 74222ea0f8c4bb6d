// What the tiles along the foot of the Summary page say about the network, the disks, the GPUs and power. Texts are
// translated already. User-interface thread only.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/model/device_snapshot.h"
#include "core/telemetry/hardware_telemetry_frame.h"
#include "host/history/graph_history.h"

namespace zorv::host {

inline constexpr double kFullScaleCelsius = 110;

// In percent of that scale.
std::optional<double> TemperatureLevel(std::optional<double> celsius);

enum class TileStatusTone { kPlain, kGood, kBad };

struct DeviceTile {
  core::SeriesKey device;
  std::wstring title, headline, detail, status;
  TileStatusTone tone = TileStatusTone::kPlain;
  std::optional<double> barPercent;
};

// `frame` may be null.
std::vector<DeviceTile> BuildDeviceTiles(std::span<const core::DeviceSnapshot> devices, const GraphHistory& graphs,
                                         const core::HardwareTelemetryFrame* frame);

}  // namespace zorv::host
