#include "providers/windows/inventory/srum_usage.h"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <utility>

#include "core/model/lowercase.h"
#include "platform/utf.h"
#include "providers/windows/inventory/srum_values.h"

namespace zorv::providers {
namespace {

constexpr wchar_t kIdMapTable[] = L"SruDbIdMapTable";
constexpr std::size_t kRowsPerBudgetCheck = 512;
constexpr std::size_t kMaxIdBlobBytes = 8192;

struct SrumUsageAggregate {
  std::string identity;
  std::uint64_t foregroundCycles = 0, backgroundCycles = 0, bytesSent = 0, bytesReceived = 0;
  std::optional<std::uint64_t> earliest, latest;

  void NoteTimestamp(std::uint64_t ns) {
    earliest = std::min(earliest.value_or(ns), ns);
    latest = std::max(latest.value_or(ns), ns);
  }

  void Add(const SrumUsageAggregate& other) {
    foregroundCycles += other.foregroundCycles;
    backgroundCycles += other.backgroundCycles;
    bytesSent += other.bytesSent;
    bytesReceived += other.bytesReceived;
    if (other.earliest) NoteTimestamp(*other.earliest);
    if (other.latest) NoteTimestamp(*other.latest);
  }
};

struct UsageColumn {
  const wchar_t* name;
  std::uint64_t SrumUsageAggregate::* sum;
  core::UnsignedReading core::AppHistorySnapshot::* reading;
};

// The usage tables are named by GUIDs that Windows does not promise to keep, so each kind is known by its two columns.
using UsageKind = std::array<UsageColumn, 2>;
constexpr std::array<UsageKind, 2> kUsageKinds = {{
    {{{L"ForegroundCycleTime", &SrumUsageAggregate::foregroundCycles, &core::AppHistorySnapshot::foregroundCycles},
      {L"BackgroundCycleTime", &SrumUsageAggregate::backgroundCycles, &core::AppHistorySnapshot::backgroundCycles}}},
    {{{L"BytesSent", &SrumUsageAggregate::bytesSent, &core::AppHistorySnapshot::bytesSent},
      {L"BytesRecvd", &SrumUsageAggregate::bytesReceived, &core::AppHistorySnapshot::bytesReceived}}},
}};

bool IsUsageTable(const SrumColumns& columns, const UsageKind& kind) {
  return columns.contains(L"AppId") && columns.contains(L"UserId") && columns.contains(L"TimeStamp") &&
         columns.contains(kind[0].name) && columns.contains(kind[1].name);
}

std::optional<std::uint64_t> RetrieveNumber(ISrumCursor& cursor, SrumColumnId column) {
  std::array<std::byte, sizeof(std::uint64_t)> bytes = {};
  const auto size = cursor.Retrieve(column, bytes);
  if (size == sizeof(std::uint32_t)) return core::ReadAt<std::uint32_t>(bytes, 0);
  return size == sizeof(std::uint64_t) ? core::ReadAt<std::uint64_t>(bytes, 0) : std::nullopt;
}

std::optional<std::uint64_t> RetrieveTime(ISrumCursor& cursor, SrumColumnId column) {
  double days = 0;
  if (cursor.Retrieve(column, std::as_writable_bytes(std::span(&days, 1))) != sizeof(days)) return std::nullopt;
  return OleDateToUnixNanoseconds(days);
}

void SortByName(std::vector<core::AppHistorySnapshot>& rows) {
  std::vector<std::pair<std::string, std::size_t>> order;
  order.reserve(rows.size());
  for (const auto& row : rows) order.emplace_back(core::LowercaseString(row.displayName), order.size());
  std::ranges::sort(order);
  std::vector<core::AppHistorySnapshot> sorted;
  sorted.reserve(rows.size());
  for (const auto& [name, index] : order) sorted.push_back(std::move(rows[index]));
  rows = std::move(sorted);
}

// Each step returns false once it has noted why the read cannot go on.
class UsageReader {
 public:
  UsageReader(ISrumTables& tables, const SrumReadBudget& budget) : tables_(tables), budget_(budget) {}

  AppHistoryResult Read(const core::Provenance& provenance) {
    if (FindTables() && ReadSrumIdMap() && ReadUsageTables()) return Assemble(provenance);
    return {.availability = AppHistoryAvailability::kDegraded, .note = failure_};
  }

 private:
  struct KnownId {
    std::string identity;
    SrumUsageAggregate* aggregate = nullptr;  // found at the id's first row, so that later rows compare no text
  };

  bool Fail(std::string_view note) {
    failure_ = note;
    return false;
  }

  bool FailTable(const std::wstring& name) {
    return Fail("SRUM table " + platform::ToUtf8(name) + " could not be read");
  }

  bool WithinBudget() {
    const SrumReadOutcome outcome = budget_.Check();
    return outcome == SrumReadOutcome::kNone || Fail(SrumReadOutcomeText(outcome));
  }

  template <typename ReadRow>
  bool ForEachRow(const std::wstring& name, ISrumCursor& cursor, ReadRow read_row) {
    for (std::size_t row = 0;; ++row) {
      const SrumMove move = cursor.NextRow();
      if (move != SrumMove::kOnRow) return move == SrumMove::kPastEnd || FailTable(name);
      if (row % kRowsPerBudgetCheck == 0 && !WithinBudget()) return false;
      read_row();
    }
  }

  bool FindTables() {
    bool has_id_map = false, has_usage = false;
    for (const std::wstring& name : tables_.ListSrumTables()) {
      if (!WithinBudget()) return false;
      if (name == kIdMapTable) {
        has_id_map = true;
      } else if (const auto cursor = tables_.OpenTable(name, SrumAccess::kColumnsOnly)) {
        has_usage |= ChooseAsUsageTable(name, cursor->ReadSrumColumns());
      }
    }
    return (has_id_map && has_usage) ||
           Fail("SRUM schema did not match the expected shape (id map or usage tables not found)");
  }

  bool ChooseAsUsageTable(const std::wstring& name, const SrumColumns& columns) {
    for (std::size_t kind = 0; kind < kUsageKinds.size(); ++kind) {
      if (usage_tables_[kind] || !IsUsageTable(columns, kUsageKinds[kind])) continue;
      usage_tables_[kind] = name;
      return true;
    }
    return false;
  }

  bool ReadSrumIdMap() {
    const auto cursor = tables_.OpenTable(kIdMapTable, SrumAccess::kSequential);
    const SrumColumns columns = cursor ? cursor->ReadSrumColumns() : SrumColumns{};
    if (columns.empty()) return FailTable(kIdMapTable);
    const auto index = columns.find(L"IdIndex"), blob = columns.find(L"IdBlob");
    if (index == columns.end() || blob == columns.end()) return true;
    std::vector<std::byte> bytes(kMaxIdBlobBytes);
    return ForEachRow(kIdMapTable, *cursor, [&] {
      const auto id = RetrieveNumber(*cursor, index->second);
      const std::size_t size = cursor->Retrieve(blob->second, bytes).value_or(0);
      if (!id || size == 0) return;
      ids_.try_emplace(static_cast<std::int32_t>(*id), KnownId{DecodeSrumIdBlob(std::span(bytes).first(size))});
    });
  }

  bool ReadUsageTables() {
    for (std::size_t kind = 0; kind < kUsageKinds.size(); ++kind) {
      const auto& name = usage_tables_[kind];
      if (name && !ReadUsageTable(*name, kUsageKinds[kind])) return false;
    }
    return true;
  }

  bool ReadUsageTable(const std::wstring& name, const UsageKind& kind) {
    const auto cursor = tables_.OpenTable(name, SrumAccess::kSequential);
    const SrumColumns columns = cursor ? cursor->ReadSrumColumns() : SrumColumns{};
    if (!IsUsageTable(columns, kind)) return FailTable(name);
    const SrumColumnId app = columns.at(L"AppId"), time = columns.at(L"TimeStamp");
    const SrumColumnId first = columns.at(kind[0].name), second = columns.at(kind[1].name);
    return ForEachRow(name, *cursor, [&] {
      const auto id = RetrieveNumber(*cursor, app);
      SrumUsageAggregate* aggregate = id ? AggregateOf(static_cast<std::int32_t>(*id)) : nullptr;
      if (!aggregate) return;
      aggregate->*kind[0].sum += RetrieveNumber(*cursor, first).value_or(0);
      aggregate->*kind[1].sum += RetrieveNumber(*cursor, second).value_or(0);
      if (const auto ns = RetrieveTime(*cursor, time)) aggregate->NoteTimestamp(*ns);
    });
  }

  // Identities that differ only in case share one aggregate, which keeps the spelling that came first.
  SrumUsageAggregate* AggregateOf(std::int32_t id) {
    const auto found = ids_.find(id);
    if (found == ids_.end()) return nullptr;
    auto& [identity, aggregate] = found->second;
    if (!aggregate) {
      aggregate =
          &by_identity_.try_emplace(core::LowercaseString(identity), SrumUsageAggregate{identity}).first->second;
    }
    return aggregate;
  }

  AppHistoryResult Assemble(const core::Provenance& provenance) const {
    AppHistoryResult result = {.availability = AppHistoryAvailability::kOk,
                               .note = "SRUM application resource and network usage collected"};
    std::unordered_map<std::string_view, SrumUsageAggregate> by_name;
    for (const auto& [key, usage] : by_identity_) {
      if (usage.latest) NotePackageActivity(usage.identity, *usage.latest, result.packageActivity);
      by_name[AppHistoryDisplayKey(usage.identity)].Add(usage);
    }
    result.rows.reserve(by_name.size());
    for (const auto& [name, usage] : by_name) result.rows.push_back(MakeRow(name, usage, provenance));
    SortByName(result.rows);
    return result;
  }

  core::AppHistorySnapshot MakeRow(std::string_view name, const SrumUsageAggregate& usage,
                                   const core::Provenance& provenance) const {
    const auto reading = [&](std::optional<std::uint64_t> value, core::ReadingStatus absent) -> core::UnsignedReading {
      if (!value) return core::MakeMetricReadingWithStatus(absent, provenance);
      return core::MakeMetricReadingFromUnsigned(*value, provenance);
    };
    core::AppHistorySnapshot row = {.appIdentity = std::string(name),
                                    .displayName = std::string(name),
                                    .trackedSince = reading(usage.earliest, core::ReadingStatus::kPending),
                                    .lastRecorded = reading(usage.latest, core::ReadingStatus::kPending)};
    for (std::size_t kind = 0; kind < kUsageKinds.size(); ++kind) {
      for (const UsageColumn& column : kUsageKinds[kind]) {
        const auto sum = usage_tables_[kind] ? std::optional(usage.*column.sum) : std::nullopt;
        row.*column.reading = reading(sum, core::ReadingStatus::kUnsupported);
      }
    }
    return row;
  }

  ISrumTables& tables_;
  const SrumReadBudget& budget_;
  std::array<std::optional<std::wstring>, kUsageKinds.size()> usage_tables_;
  std::unordered_map<std::int32_t, KnownId> ids_;
  std::unordered_map<std::string, SrumUsageAggregate> by_identity_;  // by the lower-case identity
  std::string failure_;
};

}  // namespace

AppHistoryResult ReadSrumUsage(ISrumTables& tables, const core::Provenance& provenance, const SrumReadBudget& budget) {
  return UsageReader(tables, budget).Read(provenance);
}

}  // namespace zorv::providers
