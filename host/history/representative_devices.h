// The one device of each kind that views with little room show. Usable on any thread.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "core/model/device_snapshot.h"

namespace zorv::host {

// Positions in `rows`: the busiest GPU, the adapter with the default route, and the first of any other kind.
std::vector<std::size_t> RepresentativeDevices(std::span<const core::DeviceSnapshot> rows);
// Those that get a tile on the Summary page, in the order of the tiles.
std::vector<std::size_t> SummaryTileDevices(std::span<const core::DeviceSnapshot> rows);

}  // namespace zorv::host
