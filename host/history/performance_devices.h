// The devices that the Performance page lists, the Summary page tiles and the popout meters: the snapshot's own, and
// rows for combined devices, processor power and thermals. Usable on any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/system_snapshot.h"
#include "host/history/graph_history.h"

namespace zorv::host {

// By kind, then by name.
std::vector<core::DeviceSnapshot> BuildPerformanceDevices(const core::SystemSnapshot& snapshot,
                                                          const HotspotSummary& hotspot, CombinedKinds combined = {},
                                                          int simulated_gpu_count = 1);

// In the user's language where the text is the program's own; otherwise as the machine gave it.
std::wstring DeviceDisplayName(const core::DeviceSnapshot& device);
std::wstring DeviceDisplayDescription(const core::DeviceSnapshot& device);

bool LooksLikeGuid(std::string_view text);
std::string NetworkAdapterFallbackName(const core::TextReading& connection_type, std::uint64_t ordinal);

}  // namespace zorv::host
