/*
 * Picks one row to stand for each device kind, and from those the tiles of the summary. Both
 * functions return positions in the caller's rows, so these must not be reordered before the
 * result is used.
 */
#include "host/history/representative_devices.h"

#include <algorithm>
#include <utility>

namespace zorv::host {
namespace {

using core::DeviceKind;
using core::DeviceSnapshot;

double LoadOr(const core::MetricReading& reading, double otherwise) {
  const std::optional<double> load = core::ReadingNumber(reading);
  // A NaN fails this comparison too and gives the fallback, so claims can always be ordered.
  return load && *load >= 0 ? *load : otherwise;
}

// Among the rows of a kind, the first with the highest claim stands for them all.
std::pair<bool, double> ClaimOf(const DeviceSnapshot& row) {
  // With -1 for a missing reading, an idle GPU at 0 still beats one that reports nothing.
  if (row.series.kind == DeviceKind::kGpu) return {false, LoadOr(row.utilizationPct, -1)};
  // Rows of the remaining kinds have equal claims, so the first of them is kept.
  if (row.series.kind != DeviceKind::kNetwork) return {};
  // The flag is compared before the traffic, so a quiet primary adapter beats a busy secondary
  // one.
  return {core::ReadingValue(row.networkDetails.isPrimary).value_or(false),
          LoadOr(row.readRate, 0) + LoadOr(row.writeRate, 0)};
}

}  // namespace

std::vector<std::size_t> RepresentativeDevices(std::span<const DeviceSnapshot> rows) {
  std::vector<std::size_t> chosen;
  for (std::size_t index = 0; index < rows.size(); ++index) {
    const DeviceKind kind = rows[index].series.kind;
    if (kind == DeviceKind::kOther) continue;
    // A stronger row takes over its rival's slot, so kinds stay in the order in which they first
    // appear.
    const auto rival = std::ranges::find(chosen, kind, [&](std::size_t other) { return rows[other].series.kind; });
    if (rival == chosen.end()) {
      chosen.push_back(index);
    } else if (ClaimOf(rows[index]) > ClaimOf(rows[*rival])) {
      *rival = index;
    }
  }
  return chosen;
}

std::vector<std::size_t> SummaryTileDevices(std::span<const DeviceSnapshot> rows) {
  const std::vector<std::size_t> representatives = RepresentativeDevices(rows);
  std::vector<std::size_t> tiles;
  // This list fixes the order of the tiles; a kind without a row simply yields none.
  for (const DeviceKind kind : {DeviceKind::kNetwork, DeviceKind::kStorage, DeviceKind::kGpu, DeviceKind::kEnergy}) {
    for (const std::size_t index : representatives) {
      if (rows[index].series.kind == kind) tiles.push_back(index);
    }
  }
  return tiles;
}

}  // namespace zorv::host
