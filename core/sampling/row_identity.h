// What makes each kind of row unique within its list, for the repair and the coherence check.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "core/model/system_snapshot.h"

namespace zorv::core {

// An identity refers to the texts of its row.
inline auto RowIdentity(const ProcessSnapshot& row) { return std::pair(row.key.pid, row.key.startTime); }
inline auto RowIdentity(const ExitedProcessSnapshot& row) { return RowIdentity(row.process); }
inline auto RowIdentity(const LogicalProcessorUtilization& row) { return std::pair(row.group, row.number); }
inline auto RowIdentity(const ServiceSnapshot& row) { return std::string_view(row.name); }
inline auto RowIdentity(const AppHistorySnapshot& row) { return std::string_view(row.appIdentity); }
inline auto RowIdentity(const ProviderStatusRow& row) { return std::string_view(row.providerId); }
inline auto RowIdentity(const InstalledAppSnapshot& row) {
  return std::pair(row.source, std::string_view(row.identityText));
}
inline auto RowIdentity(const SessionSnapshot& row) {
  return std::tuple(row.sessionId, row.logonTime, std::string_view(row.userName));
}
inline auto RowIdentity(const StartupItemSnapshot& row) {
  return std::tuple(row.kind, std::string_view(row.location), std::string_view(row.entryId));
}
inline auto RowIdentity(const DeviceSnapshot& row) {
  return std::tuple(row.series.kind, std::string_view(row.series.key), row.series.index);
}
// Among the engines of one device.
inline auto RowIdentity(const GpuEngineReading& row) {
  return std::pair(std::string_view(row.engineName), row.engineIndex);
}

// Each row's identity with its position, in ascending order.
template <typename Row>
auto SortedIdentities(const std::vector<Row>& rows) {
  std::vector<std::pair<decltype(RowIdentity(rows[0])), std::size_t>> identities;
  identities.reserve(rows.size());
  for (const Row& row : rows) identities.emplace_back(RowIdentity(row), identities.size());
  if (!std::ranges::is_sorted(identities)) std::ranges::sort(identities);
  return identities;
}

// The positions, in ascending order, of the rows whose identity an earlier row has.
template <typename Row>
std::vector<std::size_t> FindDuplicateRows(const std::vector<Row>& rows) {
  const auto identities = SortedIdentities(rows);
  std::vector<std::size_t> duplicates;
  for (std::size_t i = 1; i < identities.size(); ++i) {
    if (identities[i].first == identities[i - 1].first) duplicates.push_back(identities[i].second);
  }
  std::ranges::sort(duplicates);
  return duplicates;
}

}  // namespace zorv::core
