// What the popout shows of one snapshot. User-interface thread only.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/model/system_snapshot.h"
#include "host/history/graph_history.h"
#include "host/history/process_attribution.h"
#include "host/settings/skins/skin_style.h"

namespace zorv::host {

struct PopoutMeter {
  std::optional<double> percent;
  std::vector<double> history;  // percentages, oldest first; only for the graph style
};

struct PopoutAuxiliaryCell {
  std::wstring caption;
  std::vector<std::wstring> lines;
};

struct PopoutModel {
  std::array<PopoutMeter, kSkinChannelCount> meters;
  std::optional<double> hottestCelsius;
  std::vector<double> processorLoads;             // 0 to 1
  std::vector<PopoutAuxiliaryCell> auxiliaryRow;  // in the order of kAuxiliaryCells
  AttributionRows processes;

  const PopoutMeter& Meter(SkinChannelKind kind) const { return meters[static_cast<std::size_t>(kind)]; }
};

// All but the processes. `snapshot` is null before the first; `devices` are its performance devices.
PopoutModel BuildPopoutModel(const core::SystemSnapshot* snapshot, std::span<const core::DeviceSnapshot> devices,
                             const GraphHistory& graphs, bool with_history);

// In the user's language.
std::wstring PopoutMeterCaption(SkinChannelKind kind);

}  // namespace zorv::host
