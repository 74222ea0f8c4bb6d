#include "host/harness/harness_checks.h"

#include <algorithm>
#include <memory>

#include "host/harness/disk_lamp_check.h"

namespace zorv::host {
namespace {

using RowKeys = std::vector<std::wstring>;

constexpr std::uint32_t kUnusedProcessId = 900'000;

RowKeys KeysOfRows(const TableView& table) {
  RowKeys keys;
  for (const DisplayRow& row : table.Rows()) keys.push_back(row.key);
  return keys;
}

// The next real snapshot takes its place again.
void InstallFixture(SnapshotFeed& snapshots, const std::function<void(core::SystemSnapshot&)>& change) {
  auto fixture = std::make_shared<core::SystemSnapshot>(*snapshots.LatestSnapshot());
  change(*fixture);
  snapshots.InstallFixture(std::move(fixture));
}

core::ProcessSnapshot& AddProcess(core::SystemSnapshot& snapshot, std::uint32_t pid) {
  core::ProcessSnapshot& process = snapshot.processes.emplace_back();
  process.key = {.pid = pid, .startTime = 1};
  return process;
}

// Load is never put down to the idle process, and to our own only when the user says so.
Verdict CheckCpuRanking(HarnessSubject& subject) {
  if (!subject.hooks.attributableProcesses) return Verdict::kFailed;
  InstallFixture(subject.snapshots, [](core::SystemSnapshot& snapshot) {
    snapshot.processes.clear();
    AddProcess(snapshot, 0).cpuPercent = core::MakeMetricReadingFromDouble(90, {});
    AddProcess(snapshot, GetCurrentProcessId()).cpuPercent = core::MakeMetricReadingFromDouble(8, {});
    AddProcess(snapshot, kUnusedProcessId + 1).cpuPercent = core::MakeMetricReadingFromDouble(2, {});
  });
  const auto lists = [&](bool include_self, const std::vector<std::size_t>& expected) {
    subject.settings.Override([=](AppSettings& settings) { settings.showSelfInReports = include_self; });
    return subject.hooks.attributableProcesses() == expected;
  };
  return PassedIf(lists(false, {2}) && lists(true, {1, 2}));
}

// The figures sort differently as numbers than as the texts that show them.
void FillAppHistory(core::SystemSnapshot& snapshot) {
  constexpr std::uint64_t kCyclesPerSecond = 1000;
  constexpr struct {
    const char* name;
    std::uint64_t cpuSeconds, networkBytes, sinceSeconds;
  } kApps[] = {{"zeta", 2, 2, 3}, {"Alpha", 61, 2048, 1}, {"beta", 3601, 3'000'000, 2}};

  const auto reading = [](std::uint64_t value) { return core::MakeMetricReadingFromUnsigned(value, {}); };
  std::vector<core::AppHistorySnapshot> rows;
  for (const auto& app : kApps) {
    rows.push_back({.appIdentity = std::to_string(rows.size()),
                    .displayName = app.name,
                    .foregroundCycles = reading(app.cpuSeconds * kCyclesPerSecond),
                    .backgroundCycles = reading(0),
                    .bytesSent = reading(app.networkBytes),
                    .bytesReceived = reading(app.networkBytes),
                    .trackedSince = reading(app.sinceSeconds * core::kNsPerSecond)});
  }
  snapshot.appHistory = core::MakeSharedList(std::move(rows));
  snapshot.cpu.baseFrequencyHz = reading(kCyclesPerSecond);
}

Verdict CheckAppHistorySort(HarnessSubject& subject) {
  InstallFixture(subject.snapshots, FillAppHistory);
  subject.pages.SetSearchText({});
  subject.pages.RefreshPage();

  const RowKeys by_name_or_date = {L"1", L"2", L"0"};
  const RowKeys by_amount = {L"0", L"1", L"2"};
  const RowKeys ascending[] = {by_name_or_date, by_amount, by_amount, by_amount, by_name_or_date};
  for (int column = 0; column < std::ssize(ascending); ++column) {
    subject.table.ResetSort();
    for (const RowKeys& expected : {ascending[column], RowKeys(ascending[column].rbegin(), ascending[column].rend())}) {
      subject.table.OnColumnClick(column);
      if (KeysOfRows(subject.table) != expected) return Verdict::kFailed;
    }
  }
  return Verdict::kPassed;
}

// One app of three processes, each the child of the one before.
void FillProcessChain(core::SystemSnapshot& snapshot) {
  snapshot.processes.clear();
  snapshot.exitedProcesses.clear();
  std::optional<core::ProcessKey> parent;
  for (const char* name : {"Unrelated.exe", "Gleam.exe", "GleamWorker.exe"}) {
    core::ProcessSnapshot& process = AddProcess(snapshot, parent ? parent->pid + 1 : kUnusedProcessId);
    process.name = name;
    process.parentKey = std::exchange(parent, process.key);
    process.groupKind = core::ProcessGroupKind::kApp;
    process.groupKey = "filter-fixture";
    process.groupName = "Unrelated.exe";
  }
}

// A search lists its matches flat: without their parent, their app or the tree.
Verdict CheckProcessFilter(HarnessSubject& subject) {
  InstallFixture(subject.snapshots, FillProcessChain);
  subject.settings.Override([](AppSettings& settings) { settings.SetUiFlag(ui::kProcessTreeEnabled, true); });
  subject.pages.SetSearchText(L"Gleam");
  subject.pages.RefreshPage();

  int matches = 0;
  for (const DisplayRow& row : subject.table.Rows()) {
    if (row.isSectionHeader) continue;
    const bool is_flat =
        row.process && row.depth == 0 && !row.hasChildren && !row.key.starts_with(L"process-app-group:");
    if (!is_flat || (row.Cell(0) != L"Gleam.exe" && row.Cell(0) != L"GleamWorker.exe")) return Verdict::kFailed;
    ++matches;
  }
  return PassedIf(matches == 2);
}

// While a context menu is open the rows stand still, but the graphs' history goes on.
class ContextMenuHistoryCheck {
 public:
  explicit ContextMenuHistoryCheck(HarnessSubject& subject) : subject_(subject) {}

  Verdict operator()() {
    if (!subject_.hooks.graphHistorySampleCount) return Verdict::kFailed;
    const std::uint64_t sequence = subject_.snapshots.LatestSnapshot()->sequence;
    if (!opened_at_) {
      opened_at_ = sequence;
      samples_ = subject_.hooks.graphHistorySampleCount();
      keys_ = KeysOfRows(subject_.table);
      subject_.pages.SetContextMenuOpen(true);
      return Verdict::kWait;
    }
    if (sequence < *opened_at_ + kSnapshotsAwaited) {
      subject_.snapshots.RequestRefreshNow();  // sampling may be paused
      return ++waits_ < kMaxHarnessWaits ? Verdict::kWait : Verdict::kFailed;
    }

    const bool passed = KeysOfRows(subject_.table) == keys_ && subject_.hooks.graphHistorySampleCount() > samples_;
    subject_.pages.SetContextMenuOpen(false);
    subject_.pages.RefreshPage();
    return passed ? Verdict::kGoOn : Verdict::kFailed;
  }

 private:
  static constexpr int kSnapshotsAwaited = 3;

  HarnessSubject& subject_;
  std::optional<std::uint64_t> opened_at_;
  std::size_t samples_ = 0;
  RowKeys keys_;
  int waits_ = 0;
};

}  // namespace

std::function<Verdict()> MakeHarnessCheck(HarnessCheck check, HarnessSubject& subject) {
  switch (check) {
    case HarnessCheck::kCpuRanking:
      return [&subject] { return CheckCpuRanking(subject); };
    case HarnessCheck::kDiskLamps:
      return DiskLampCheck(subject.hooks);
    case HarnessCheck::kAppHistorySort:
      return [&subject] { return CheckAppHistorySort(subject); };
    case HarnessCheck::kProcessFilter:
      return [&subject] { return CheckProcessFilter(subject); };
    case HarnessCheck::kContextMenuHistory:
      return ContextMenuHistoryCheck(subject);
  }
  return [] { return Verdict::kFailed; };
}

}  // namespace zorv::host
