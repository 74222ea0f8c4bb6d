// The figures under a device's graphs, as rows to paint and as one text to copy. Usable on any thread.
#pragma once

#include <string>
#include <vector>

#include "core/model/system_snapshot.h"
#include "host/history/graph_history.h"

namespace zorv::host {

enum class DetailRowAction { kNone = 0, kNetworkAddress = 1, kRestartAsAdministrator = 2, kOpenLink = 3 };

struct DetailRow {
  std::wstring label;  // English, for the painter to translate
  std::wstring value;  // ready to show; it may come from the machine, so it is not translated again
  DetailRowAction action = DetailRowAction::kNone;
  std::wstring target;  // of kOpenLink
};

struct DeviceDetailPanel {
  std::vector<DetailRow> statistics;  // the large figures
  std::vector<DetailRow> properties;  // only these have actions
};

// `snapshot` is null before the first one arrives.
DeviceDetailPanel BuildDeviceDetailPanel(const core::DeviceSnapshot& device, const core::SystemSnapshot* snapshot,
                                         const HotspotSummary& hotspot);
// Translated, with several figures to a line and "\r\n" between the lines.
std::wstring BuildDeviceDetailRows(const core::DeviceSnapshot& device, const core::SystemSnapshot* snapshot,
                                   const HotspotSummary& hotspot);

// A reading without a value gives the fallback as it is.
std::wstring FormatTextReadingOr(const core::TextReading& reading, std::wstring fallback);

}  // namespace zorv::host
