#include "providers/windows/inventory/service_rows.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>
#include <vector>

#include "core/model/permutation.h"
#include "platform/win32_errors.h"

namespace zorv::providers {
namespace {

using core::ServiceSnapshot;
using platform::kErrorInvalidData;
using platform::kErrorMoreData;
using Result = InventoryReadResult<ServiceSnapshot>;

constexpr std::size_t kEntryLimit = 16'384;
constexpr std::size_t kByteLimit = 32 << 20;
// All entries grow stale together; this spreads their queries over several reads.
constexpr std::size_t kRefreshesPerRead = 64;

Result Failure(const ServiceListOutcome& outcome) {
  switch (outcome.fault) {
    case ServiceListFault::kPageLimit:
      return Result::Failed(kErrorMoreData, "SCM service enumeration exceeds the bounded page limit");
    case ServiceListFault::kCallFailed:
      return Result::Failed(outcome.lastPage.error, "EnumServicesStatusExW failed");
    case ServiceListFault::kInvalidCount:
      return Result::Failed(kErrorInvalidData, "SCM returned an invalid service count");
    case ServiceListFault::kEntryLimit:
      return Result::Failed(kErrorMoreData, "SCM service enumeration exceeds the entry limit");
    case ServiceListFault::kInvalidText:
      return Result::Failed(kErrorInvalidData, "SCM returned an invalid service string");
    case ServiceListFault::kByteLimit:
      return Result::Failed(kErrorMoreData, "SCM service enumeration exceeds the retained-byte limit");
    case ServiceListFault::kNoProgress:
      return Result::Failed(kErrorInvalidData, "SCM service enumeration made no bounded progress");
    default:
      return Result::Cancelled(kServicesCancelledText);
  }
}

std::optional<core::ProcessKey> HostProcess(std::uint32_t process_id, const ProcessIdMap& processes) {
  // A stopped service has id 0, which is also the idle process's.
  const auto found = process_id == 0 ? processes.end() : processes.find(process_id);
  if (found == processes.end()) return std::nullopt;
  return found->second;
}

// Rows are large and lie far apart, so their names are sorted apart from them, each under its first eight bytes read
// as one number, which settle most comparisons without reaching the text. Then each row is moved about once, in place:
// a second list of thousands of rows would be fresh memory, which costs more than the moves.
void SortByName(std::vector<ServiceSnapshot>& rows) {
  struct Name {
    std::uint64_t prefix;
    std::string_view text;
    std::size_t row;
  };
  std::vector<Name> names;
  names.reserve(rows.size());
  for (const ServiceSnapshot& row : rows) {
    std::uint64_t prefix = 0;  // a short name ends in zeros, which put it before any longer one that it begins
    for (std::size_t i = 0; i < sizeof(prefix); ++i) {
      prefix = prefix << 8 | (i < row.name.size() ? static_cast<unsigned char>(row.name[i]) : 0);
    }
    names.push_back({prefix, row.name, names.size()});
  }
  std::ranges::sort(
      names, [](const Name& a, const Name& b) { return a.prefix != b.prefix ? a.prefix < b.prefix : a.text < b.text; });
  std::vector<std::size_t> order(rows.size());
  std::ranges::transform(names, order.begin(), &Name::row);

  core::ArrangeInOrder(rows, std::move(order));
}

}  // namespace

core::ServiceState ServiceStateFromScm(std::uint32_t state) {
  using enum core::ServiceState;
  constexpr std::array kStates = {kUnknown, kStopped, kStartPending, kStopPending, kRunning, kPaused, kPaused, kPaused};
  return state < kStates.size() ? kStates[state] : kUnknown;
}

Result ListServices(const ServiceSource& source, ServiceDescriptionCache& cache, const ProcessIdMap& processes,
                    std::int64_t now_ns, const std::stop_token& stop) {
  cache.BeginListing();
  std::vector<ServiceSnapshot> rows;
  rows.reserve(cache.Size());  // as many as last time, most likely
  InventoryBudget budget{.byteLimit = kByteLimit};
  std::size_t refresh_budget = kRefreshesPerRead;
  const ServiceListOutcome outcome = EnumerateServices(source.listPage, kEntryLimit, stop, [&](ServiceEntry entry) {
    if (!entry.displayName) return ServiceListFault::kInvalidText;
    if (entry.displayName->empty()) entry.displayName = entry.name;
    if (!budget.TryChargeBytes(entry.name.size() + entry.displayName->size())) return ServiceListFault::kByteLimit;

    std::optional<ServiceDetails> details = cache.Lookup(entry.name, now_ns, refresh_budget);
    if (!details) details = cache.Store(entry.name, source.queryDetails(entry.name), now_ns);
    rows.push_back({.name = entry.name,
                    .displayName = std::move(*entry.displayName),
                    .serviceName = entry.name,
                    .registration = std::move(details->binaryPath),
                    .description = std::move(details->description),
                    .state = ServiceStateFromScm(entry.state),
                    .hostProcess = HostProcess(entry.processId, processes),
                    .group = std::move(details->group)});
    return ServiceListFault::kNone;
  });
  if (outcome.fault != ServiceListFault::kNone) return Failure(outcome);
  if (outcome.lastPage.resumeHandle != 0) {
    return Result::Failed(kErrorInvalidData, "SCM returned a resume handle after completing enumeration");
  }

  SortByName(rows);
  if (std::ranges::adjacent_find(rows, {}, &ServiceSnapshot::name) != rows.end()) {
    return Result::Failed(kErrorInvalidData, "SCM returned a duplicate service identity");
  }
  cache.Prune();
  if (rows.empty()) return Result::Refreshed("SCM service inventory refreshed (empty)");
  return Result::Refreshed("SCM service inventory refreshed", std::move(rows));
}

}  // namespace zorv::providers
