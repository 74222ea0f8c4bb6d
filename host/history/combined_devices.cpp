/*
 * Folds the rows of one device kind into a single row. BuildCombinedDeviceRow collects pointers to
 * the matching rows, and Gather then reduces one field at a time over the members that have a
 * value. Network rows also get summed totals and fixed labels, and GPU rows a merged list of
 * engines. The pointers refer to the caller's rows and are not kept after the call.
 */
#include "host/history/combined_devices.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/model/saturating.h"
#include "host/history/series_keys.h"

namespace zorv::host {
namespace {

using core::DeviceSnapshot;
using Members = std::vector<const DeviceSnapshot*>;

// std::max is an overloaded template and cannot be passed as a fold by its bare name.
double Larger(double a, double b) { return std::max(a, b); }

// Folds one reading of those members that have it, starting from zero.
template <typename T, typename Select, typename Fold>
core::Reading<T> Gather(const Members& members, Select select, Fold fold) {
  // Stays empty until a member has a value, which tells a true zero from no reading at all. Rates
  // of 5, none and 7 give 12; three missing ones give an unsupported reading.
  std::optional<T> result;
  for (const DeviceSnapshot* member : members) {
    if (const auto value = core::ReadingValue(std::invoke(select, *member))) result = fold(result.value_or(0), *value);
  }
  if (!result) return core::MakeMetricReadingWithStatus(core::ReadingStatus::kUnsupported, {});
  return core::MakeReading(*result, {});
}

core::NetworkDetails CombineNetworkDetails(const Members& members) {
  using core::NetworkDetails;
  NetworkDetails details;
  for (const auto total :
       {&NetworkDetails::rxBytesTotal, &NetworkDetails::txBytesTotal, &NetworkDetails::transmitLinkBitsPerSecond}) {
    const auto select = [total](const DeviceSnapshot& member) { return member.networkDetails.*total; };
    details.*total = Gather<std::uint64_t>(members, select, core::SaturatingAdd);
  }
  details.interfaceName = core::MakeMetricReadingFromText("All interfaces", {});
  details.connectionType = core::MakeMetricReadingFromText("Combined", {});
  return details;
}

// Engines of the same name and number become one, as busy as the busiest of them.
std::vector<core::GpuEngineReading> MergeEngines(const Members& members, const core::SeriesKey& series) {
  std::map<std::pair<std::string, std::uint32_t>, core::GpuEngineReading> merged;
  for (const DeviceSnapshot* member : members) {
    for (const core::GpuEngineReading& engine : member->engines) {
      const std::optional<double> load = core::ReadingNumber(engine.utilization);
      if (!load) continue;
      // The first engine with this id is copied in, and later ones just raise its load: 30 and 70
      // give 70. The stored utilization has a value, since engines without a load were skipped
      // above.
      core::GpuEngineReading& sum = merged.try_emplace({engine.engineName, engine.engineIndex}, engine).first->second;
      // The copy still names its own device, so it is moved to the combined one.
      sum.series = series;
      sum.utilization = core::MakeMetricReadingFromDouble(std::max(*sum.utilization.value, *load), {});
    }
  }
  std::vector<core::GpuEngineReading> engines;
  // The map yields the engines by name and then number, whatever the order of the members.
  for (auto& [id, engine] : merged) engines.push_back(std::move(engine));
  return engines;
}

}  // namespace

std::optional<DeviceSnapshot> BuildCombinedDeviceRow(std::span<const DeviceSnapshot> rows, core::DeviceKind kind) {
  Members members;
  for (const DeviceSnapshot& row : rows) {
    if (row.series.kind == kind) members.push_back(&row);
  }
  if (members.size() < 2) return std::nullopt;

  DeviceSnapshot combined{.series = CombinedDeviceKey(kind), .name = std::string(CombinedDeviceName(kind))};
  // Loads are not added, as two disks at 70 percent would make 140.
  combined.utilizationPct = Gather<double>(members, &DeviceSnapshot::utilizationPct, Larger);
  for (const auto rate : {&DeviceSnapshot::readRate, &DeviceSnapshot::writeRate}) {
    combined.*rate = Gather<double>(members, rate, std::plus());
  }
  // Sizes add with saturation, so a sum too large for 64 bits stops at the maximum and does not
  // wrap round to a small number.
  for (const auto size : {&DeviceSnapshot::capacityBytes, &DeviceSnapshot::usedBytes,
                          &DeviceSnapshot::dedicatedMemoryBytes, &DeviceSnapshot::sharedMemoryBytes}) {
    combined.*size = Gather<std::uint64_t>(members, size, core::SaturatingAdd);
  }
  if (kind == core::DeviceKind::kNetwork) combined.networkDetails = CombineNetworkDetails(members);
  if (kind == core::DeviceKind::kGpu) combined.engines = MergeEngines(members, combined.series);
  return combined;
}

}  // namespace zorv::host
