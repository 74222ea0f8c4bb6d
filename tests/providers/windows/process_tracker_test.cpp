#include "providers/windows/process_tracker.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/model/clock.h"

namespace zorv::providers {
namespace {

using core::kNsPerSecond;
using core::ProcessKey;
using core::ProviderState;
using core::ReadingStatus;

// The key is process id and start time. I/O counters count as read unless a test says otherwise,
// so disk rates can appear from the second pass on.
ProcessInventoryEntry Entry(ProcessKey key, std::uint32_t parent_id = 0) {
  return {.snapshot = {.key = key, .parentProcessId = parent_id, .name = "a.exe"}, .ioCountersRead = true};
}

class ProcessTrackerTest : public testing::Test {
 protected:
  core::SharedSnapshot Good(std::vector<ProcessInventoryEntry> entries,
                            const VisibleWindowScan& windows = {.succeeded = true}) {
    const auto snapshot = Next(kNsPerSecond);
    // The index must be built before the entries are moved into the inventory on the next line.
    const ProcessIdMap pids = IndexByProcessId(entries);
    EXPECT_TRUE(tracker_.PublishRows(snapshot, {std::move(entries), true, true, true, false, 0, "read"}, pids, windows,
                                     {.sequence = sequence_, .elapsedNs = kNsPerSecond}));
    return snapshot;
  }

  core::SharedSnapshot Failed(std::int64_t after_ns = kNsPerSecond) {
    const auto snapshot = Next(after_ns);
    tracker_.PublishStandIn(*snapshot, {.error = 8, .note = "failed"}, now_ns_);
    return snapshot;
  }

  core::ProviderStatusRow Status() const { return tracker_.StatusRow(now_ns_, now_ns_); }

  ProcessTracker tracker_;
  std::uint64_t sequence_ = 0;

 private:
  // With four logical processors and one-second good passes, one second of processor time is 25
  // percent.
  std::shared_ptr<core::SystemSnapshot> Next(std::int64_t after_ns) {
    now_ns_ += after_ns;
    auto snapshot = tracker_.MakeSnapshot();
    snapshot->sequence = ++sequence_;
    snapshot->steadyTimeNs = now_ns_;
    snapshot->logicalProcessorCount = 4;
    return snapshot;
  }

  std::int64_t now_ns_ = 0;
};

// Rows come out by process id: 8, 12, 16, 20, 24. Process 16 started at 5, before process 8 did at
// 10, so its parent id must have been used by an earlier process. Process 8 names itself and 20
// names an id that is not listed, so neither is linked. An equal start time, as for 24, still
// counts as a parent.
TEST_F(ProcessTrackerTest, SortsRowsAndLinksOnlyToParentsThatStartedFirst) {
  const auto rows =
      Good({Entry({16, 5}, 8), Entry({12, 20}, 8), Entry({8, 10}, 8), Entry({20, 30}, 99), Entry({24, 10}, 8)})
          ->processes;
  std::vector<std::optional<ProcessKey>> parents;
  for (const auto& row : rows) parents.push_back(row.parentKey);
  const ProcessKey parent{8, 10};
  EXPECT_EQ(parents, (std::vector<std::optional<ProcessKey>>{{}, parent, {}, {}, parent}));
}

// A list taken afresh would have room for its own rows only.
TEST_F(ProcessTrackerTest, RowsGoIntoTheListsOfAnEarlierPass) {
  Good({Entry({8, 1}), Entry({12, 1}), Entry({16, 1})});
  Good({Entry({20, 1})});  // the last-good page lets the first go
  const auto third = Good({Entry({24, 1}), Entry({8, 1})});
  EXPECT_EQ(third->processes.capacity(), 3u);
  std::vector<ProcessKey> keys;
  for (const auto& row : third->processes) keys.push_back(row.key);
  EXPECT_EQ(keys, (std::vector<ProcessKey>{{8, 1}, {24, 1}}));

  // One busy pass of 64 rows must not leave its large list in use once the passes are small again.
  Good(std::vector<ProcessInventoryEntry>(64, Entry({28, 1})));
  Good({Entry({8, 1})});
  EXPECT_EQ(Good({Entry({8, 1})})->processes.capacity(), 1u) << "a list from a busier pass is let go";

  const std::vector<ProcessInventoryEntry> list = tracker_.TakeInventoryList();
  EXPECT_TRUE(list.empty());
  EXPECT_GE(list.capacity(), 1u) << "the inventory's list waits for the next read";

  // The temporary tracker is destroyed at the end of this statement, so the snapshot is released
  // with no tracker left to take its lists back.
  auto outliving = ProcessTracker().MakeSnapshot();
  outliving->processes.resize(2);
  outliving.reset();
}

TEST_F(ProcessTrackerTest, RatesNeedTwoReadableSamplesOfTheSameProcess) {
  ProcessInventoryEntry entry = Entry({8, 10});
  entry.ioCountersRead = false;
  // Publishes the entry as it stands and then raises its counters for the next call, by one second
  // of processor time and 500 bytes.
  const auto step = [&] {
    const core::ProcessSnapshot row = Good({entry})->processes[0];
    entry.ioCountersRead = true;
    entry.userTimeNs += kNsPerSecond;
    entry.readTransferBytes += 500;
    return row;
  };
  EXPECT_EQ(step().diskReadRate.status, ReadingStatus::kAccessDenied);
  // Processor time has two samples by now, but the I/O counters were unreadable in the first, so
  // the disk rate needs one more pass.
  const core::ProcessSnapshot second = step();
  EXPECT_EQ(second.cpuPercent.value, 25);
  EXPECT_EQ(second.diskReadRate.status, ReadingStatus::kPending);
  EXPECT_EQ(step().diskReadRate.value, 500);

  // A failed pass, an absence and a new start time under the same id must each break the baseline.
  // The step after each break sets a new one, so that the next break is tested by itself.
  Failed();
  EXPECT_EQ(step().cpuPercent.status, ReadingStatus::kPending);
  Good({});
  EXPECT_EQ(step().cpuPercent.status, ReadingStatus::kPending);
  entry.snapshot.key.startTime = 11;
  EXPECT_EQ(step().cpuPercent.status, ReadingStatus::kPending);
}

TEST_F(ProcessTrackerTest, ABaselineEndsWithItsProcessEvenWhileAnotherIsListedTwice) {
  const auto cpu_of_second = [&](std::vector<ProcessInventoryEntry> entries) {
    for (ProcessInventoryEntry& entry : entries) entry.userTimeNs = sequence_ * kNsPerSecond;
    return Good(std::move(entries))->processes.back().cpuPercent.status;
  };
  cpu_of_second({Entry({8, 10}), Entry({12, 10})});
  EXPECT_EQ(cpu_of_second({Entry({8, 10}), Entry({12, 10})}), ReadingStatus::kValue);
  // Process 12 is gone, yet the list still has two rows, so comparing the number of rows would not
  // reveal it. Its old baseline must not serve when it returns.
  cpu_of_second({Entry({8, 10}), Entry({8, 10})});
  EXPECT_EQ(cpu_of_second({Entry({8, 10}), Entry({12, 10})}), ReadingStatus::kPending);
}

// Two rows share id 8, and the id lookup can point to only one of them. The row that started at 20
// gets a rate of zero from the second pass on, while the older one stays pending.
TEST_F(ProcessTrackerTest, TransferRatesGoOnlyToTheProcessThatHoldsItsIdNow) {
  for (int pass = 0; pass < 3; ++pass) {
    const auto rows = Good({Entry({8, 10}), Entry({8, 20})})->processes;
    EXPECT_EQ(rows.at(0).diskReadRate.status, ReadingStatus::kPending) << pass;
    EXPECT_EQ(rows.at(1).diskReadRate.status, pass == 0 ? ReadingStatus::kPending : ReadingStatus::kZero) << pass;
  }
}

TEST_F(ProcessTrackerTest, TheLastGoodRowsStandInAsStaleForUnderTenSeconds) {
  ProcessInventoryEntry entry = Entry({8, 10});
  entry.snapshot.workingSet = core::MakeMetricReadingFromUnsigned(4096, {});
  entry.snapshot.userName = "ann";
  entry.snapshot.userNameStatus = entry.snapshot.imagePathStatus = ReadingStatus::kValue;
  const auto good = Good({entry});

  // At 9.9 seconds the page still stands in, with measured values and the user name marked stale,
  // the image path unchanged and the rate pending. The snapshot published earlier must keep its
  // own statuses.
  const core::ProcessSnapshot stale = Failed(9'900'000'000)->processes.at(0);
  EXPECT_EQ(stale.workingSet.status, ReadingStatus::kStale);
  EXPECT_EQ(stale.userNameStatus, ReadingStatus::kStale);
  EXPECT_EQ(stale.imagePathStatus, ReadingStatus::kValue);
  EXPECT_EQ(stale.cpuPercent.status, ReadingStatus::kPending);
  EXPECT_EQ(good->processes[0].workingSet.status, ReadingStatus::kValue);
  EXPECT_EQ(Status().state, ProviderState::kDegraded);
  EXPECT_EQ(Status().dataAgeNs, 9'900'000'000u);

  // This brings the age to exactly 10 seconds, which is already too old.
  EXPECT_TRUE(Failed(100'000'000)->processes.empty());
  Failed();
  EXPECT_EQ(Status().state, ProviderState::kUnavailable);
  EXPECT_EQ(Status().consecutiveFailures, 3u);
  EXPECT_EQ(Status().lastGoodGeneration, 1u);
  EXPECT_EQ(Status().diagnostic, "failed; last-good process page exceeded the 10-second age limit and was discarded");

  // A reset also forgets that a page was discarded, so the diagnostic changes from an expired page
  // to none at all.
  tracker_.Reset();
  Failed();
  EXPECT_EQ(Status().diagnostic, "failed; no bounded last-good process page is available");
  Good({entry});
  EXPECT_EQ(Status().state, ProviderState::kHealthy);
  EXPECT_EQ(Status().consecutiveFailures, 0u);
}

TEST_F(ProcessTrackerTest, AnOversizedPageLeavesTheOlderOneInPlace) {
  Good({Entry({8, 10})});
  ProcessInventoryEntry huge = Entry({12, 10});
  // The name alone fills the 64 MiB budget, so the row around it takes the page over. The rows are
  // still published; only keeping them for later is refused.
  huge.snapshot.userName.resize(64 << 20, 'x');
  Good({huge});
  EXPECT_EQ(Status().diagnostic, "read; current page exceeded the bounded process-cache budget and was not retained");
  EXPECT_EQ(Failed()->processes.at(0).key.pid, 8u);
}

TEST_F(ProcessTrackerTest, ThePageBudgetCountsTheNamesOfTheReadingsSources) {
  constexpr std::size_t kBudget = 64 << 20;
  // A page of exactly the budget is kept and stands in as process 12. One byte more and the
  // earlier page, with process 8, stands in.
  for (const auto& [over, retained] : {std::pair(0u, true), {1u, false}}) {
    tracker_.Reset();
    Good({Entry({8, 10})});
    ProcessInventoryEntry large = Entry({12, 10});
    large.snapshot.gpuPercent = core::MakeReading(5.0, {.source = "windows.gpu.process"});
    // The processor share and both disk rates, still pending, come from the process reader.
    const std::size_t fixed = sizeof(core::ProcessSnapshot) + large.snapshot.name.size() +
                              3 * std::strlen("windows.process") + std::strlen("windows.gpu.process");
    large.snapshot.userName.resize(kBudget - fixed + over, 'x');
    Good({large});
    EXPECT_EQ(Failed()->processes.at(0).key.pid, retained ? 12u : 8u) << over;
  }
}

// The rows are published all the same; the scan's error code and note are added to the status next
// to the reader's own note.
TEST_F(ProcessTrackerTest, AFailedWindowScanDegradesOnlyTheGrouping) {
  EXPECT_EQ(Good({Entry({8, 10})}, {.error = 31, .note = "EnumWindows failed"})->processes.size(), 1u);
  EXPECT_EQ(Status().state, ProviderState::kDegraded);
  EXPECT_EQ(Status().nativeError, 31);
  EXPECT_EQ(Status().diagnostic, "read; process grouping degraded: EnumWindows failed");
}

}  // namespace
}  // namespace zorv::providers
