// The rows of the Power & Freq table.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/telemetry/hardware_telemetry_frame.h"
#include "host/shell/display_row.h"

namespace zorv::host {

// What is open and what is closed. Building rows adds to it: a row gets its default when it is first seen.
struct SensorExpansion {
  std::map<std::wstring, bool> expanded;  // by row key
  bool smartProbeExpandPending = false;   // keeps the disks open until the results of a probe have come in
};

std::vector<DisplayRow> PowerAndFreqRows(const core::HardwareTelemetryFrame& frame, SensorExpansion& expansion);

}  // namespace zorv::host
