#include "providers/windows/inventory/service_rows.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>
#include <vector>

#include "core/model/permutation.h"
#include "core/model/reused_list.h"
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

// Rows are large and lie far apart, so their names are sorted apart from them: each name's first six bytes, with the
// row's position below them, make one number, taken while the row is fresh in the processor's cache. Those numbers
// settle most comparisons; only names that share their first six bytes are compared whole. Then each row is moved about
// once, in place: a second list of thousands of rows would be fresh memory, which costs more than the moves.
class NameOrder {
 public:
  explicit NameOrder(std::size_t expected) { keys_.reserve(expected); }

  void Add(std::string_view name) {
    std::uint64_t prefix = 0;  // a short name ends in zeros, which put it before any longer one that it begins
    for (std::size_t i = 0; i < kPrefixBytes; ++i) {
      prefix = prefix << 8 | (i < name.size() ? static_cast<unsigned char>(name[i]) : 0);
    }
    keys_.push_back(static_cast<std::size_t>(prefix << kRowBits) | keys_.size());
  }

  // False, and the rows as they were, when two rows have the same name.
  bool Arrange(std::vector<ServiceSnapshot>& rows) && {
    std::ranges::sort(keys_);
    const auto row = [](std::size_t key) { return key & kRowMask; };
    const auto by_name = [&](std::size_t a, std::size_t b) { return rows[row(a)].name < rows[row(b)].name; };
    const auto same_name = [&](std::size_t a, std::size_t b) { return rows[row(a)].name == rows[row(b)].name; };
    for (auto run = keys_.begin(); run != keys_.end();) {
      const auto run_end = std::find_if(run, keys_.end(), [&](std::size_t key) { return (key ^ *run) > kRowMask; });
      if (run_end - run > 1) {
        std::sort(run, run_end, by_name);
        if (std::adjacent_find(run, run_end, same_name) != run_end) return false;
      }
      run = run_end;
    }
    for (std::size_t& key : keys_) key = row(key);
    core::ArrangeInOrder(rows, std::move(keys_));
    return true;
  }

 private:
  static constexpr int kRowBits = 16;
  static constexpr std::size_t kRowMask = (std::size_t{1} << kRowBits) - 1;
  static constexpr std::size_t kPrefixBytes = (64 - kRowBits) / 8;
  static_assert(sizeof(std::size_t) == 8 && kEntryLimit <= kRowMask + 1);

  std::vector<std::size_t> keys_;
};

}  // namespace

core::ServiceState ServiceStateFromScm(std::uint32_t state) {
  using enum core::ServiceState;
  constexpr std::array kStates = {kUnknown, kStopped, kStartPending, kStopPending, kRunning, kPaused, kPaused, kPaused};
  return state < kStates.size() ? kStates[state] : kUnknown;
}

Result ListServices(const ServiceSource& source, ServiceDescriptionCache& cache, const ProcessIdMap& processes,
                    std::int64_t now_ns, const std::stop_token& stop, std::vector<ServiceSnapshot> list) {
  cache.BeginListing();
  // As many as last time, most likely.
  std::vector<ServiceSnapshot> rows = core::ReuseList(std::move(list), cache.Size());
  NameOrder order(cache.Size());
  InventoryBudget budget{.byteLimit = kByteLimit};
  std::size_t refresh_budget = kRefreshesPerRead;
  const ServiceListOutcome outcome = EnumerateServices(source.listPage, kEntryLimit, stop, [&](ServiceEntry entry) {
    if (!entry.displayName) return ServiceListFault::kInvalidText;
    if (entry.displayName->empty()) entry.displayName = entry.name;
    if (!budget.TryChargeBytes(entry.name.size() + entry.displayName->size())) return ServiceListFault::kByteLimit;

    std::optional<ServiceDetails> details = cache.Lookup(entry.name, now_ns, refresh_budget);
    if (!details) details = cache.Store(entry.name, source.queryDetails(entry.name), now_ns);
    order.Add(entry.name);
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

  if (!std::move(order).Arrange(rows)) {
    return Result::Failed(kErrorInvalidData, "SCM returned a duplicate service identity");
  }
  cache.Prune();
  if (rows.empty()) return Result::Refreshed("SCM service inventory refreshed (empty)");
  return Result::Refreshed("SCM service inventory refreshed", std::move(rows));
}

}  // namespace zorv::providers
