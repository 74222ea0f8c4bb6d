/*
 * Drives a SlowTier with fake Windows inventories and a clock set by hand, checking how long lists
 * are shared, when they expire and what a failed source costs. Each step goes through PassAt,
 * which refreshes, publishes rows and reports health in that order on one snapshot. Sessions,
 * services and startup items are what the tier lists; processes are handed in fresh for each pass
 * and joined to those lists. Sequence numbers and the fakes' counters carry over between passes in
 * one test, so the order of the calls is part of each expectation.
 */
#include "providers/windows/slow_tier.h"

#include <gtest/gtest.h>

#include "tests/providers/windows/fake_inventories.h"

namespace zorv::providers {
namespace {

using core::Availability;
using core::kNsPerSecond;
using core::ProviderState;
using core::StartupItemKind;
using Outcome = SlowTier::Outcome;

core::ProcessSnapshot ProcessIn(std::uint32_t session, core::ProcessKey key, double cpu = 0, std::uint64_t bytes = 0) {
  return {.key = key,
          .sessionId = session,
          .cpuPercent = core::MakeReading(cpu, {}),
          .workingSet = core::MakeReading(bytes, {})};
}

class SlowTierTest : public testing::Test {
 protected:
  // Plays one sampling pass at the given second. With refresh false the tier isn't asked to read
  // at all, so an inventory can grow older than the usual refresh interval would let it. The
  // health report comes last because it takes the outcome of the refresh.
  core::SystemSnapshot PassAt(double seconds, bool refresh = true) {
    now_ns_ = static_cast<std::int64_t>(seconds * kNsPerSecond);
    const core::SampleRequest request{.sequence = ++sequence_, .stopToken = stop_.get_token()};
    core::SystemSnapshot snapshot{.sequence = sequence_, .steadyTimeNs = now_ns_, .processes = processes_};
    ProcessIdMap pids;
    // Both the refresh and the published rows get this map, so a process link is checked against
    // the processes of the current pass.
    for (const auto& process : processes_) pids[process.key.pid] = process.key;
    outcome_ = refresh ? tier_.RefreshSlowTier(request, now_ns_, pids, processes_) : Outcome::kNotDue;
    tier_.PublishRows(snapshot, request, pids);
    tier_.ReportHealth(snapshot, outcome_);
    return snapshot;
  }

  FakeInventories fake_;
  std::vector<core::ProcessSnapshot> processes_;
  std::stop_source stop_;
  std::int64_t now_ns_ = 0;
  std::uint64_t sequence_ = 0;
  Outcome outcome_{};
  // Declared last so that it is built after, and destroyed before, the fakes and the clock value
  // it reads. The clock gives the same time throughout a pass.
  SlowTier tier_{fake_.Readers(), [this] { return now_ns_; }};
};

TEST_F(SlowTierTest, SharesItsListsForFourSecondsOrUntilAReset) {
  fake_.services.rows = {{.name = "Spooler"}};
  const auto first = PassAt(100);
  ASSERT_EQ(first.providerStatus.size(), 10u);
  EXPECT_EQ(first.providerStatus[0].diagnostic, "WTS, SCM, Run keys, and Startup folders refreshed");
  EXPECT_TRUE(first.capabilities.empty());

  // 3.9 seconds after the read the same list pointers are handed out again; at 104 the full four
  // seconds have passed and a new list appears.
  const auto reused = PassAt(103.9);
  EXPECT_EQ(reused.services, first.services);
  EXPECT_EQ(reused.startupItems, first.startupItems);
  EXPECT_EQ(reused.providerStatus[0].diagnostic, "Reused coherent slow-tier inventory");
  // Reuse is not a new good read, so the generation stays at the first pass while the age grows.
  EXPECT_EQ(reused.providerStatus[2].lastGoodGeneration, 1u);
  // The seconds are doubles cut to whole nanoseconds, so 103.9 may land slightly off; hence the
  // tolerance of 10 ns.
  EXPECT_NEAR(reused.providerStatus[2].dataAgeNs, 3.9e9, 10);

  EXPECT_NE(PassAt(104).services, first.services);
  // The pass at 105 comes one second after the last read and would not be due without the reset.
  // That makes three reads: at 100, 104 and 105.
  tier_.Reset();
  PassAt(105);
  EXPECT_EQ(fake_.serviceReads, 3);
  EXPECT_EQ(fake_.descriptionClears, 1);
}

TEST_F(SlowTierTest, AReadOfTheServicesFillsTheListOfAnInventoryThatHasGone) {
  fake_.services.rows = std::vector<core::ServiceSnapshot>(3, {.name = "Spooler"});
  PassAt(100);
  PassAt(104);
  // During the read at 104 the tier still publishes the list from 100, so there is no spare list
  // to fill. By 108 that first list has been replaced and no snapshot holds it, so its room for
  // three rows is used again.
  EXPECT_EQ(fake_.serviceListRoom, 0u) << "the first list was still published";
  const auto held = PassAt(108);
  EXPECT_EQ(fake_.serviceListRoom, 3u);
  EXPECT_EQ(held.services->size(), 3u);
  // The lists alternate: `held` keeps the one filled at 108, so the pass at 116 finds it still in
  // use and must start with an empty one. Filling it would change rows under a reader.
  PassAt(112);
  PassAt(116);
  EXPECT_EQ(fake_.serviceListRoom, 0u) << "a list that a snapshot still holds is not filled";
}

TEST_F(SlowTierTest, AFailedSourceLosesOnlyItsOwnRows) {
  fake_.sessions.rows = {{.sessionId = 1, .logonTime = 5}};
  // A row comes along with the error, to prove that a partly read list is dropped whole instead of
  // being shown as complete.
  fake_.services = {.rows = {{.name = "half-read"}}, .nativeError = 5};
  fake_.startup[{StartupItemKind::kCommonFolder, RunKeyView::k64Bit}] = {.nativeError = -2147024894};
  PassAt(100);
  const auto snapshot = PassAt(104);

  EXPECT_EQ(snapshot.sessions.size(), 1u);
  EXPECT_TRUE(snapshot.services->empty());
  const core::ProviderStatusRow& tier = snapshot.providerStatus[0];
  EXPECT_EQ(tier.state, ProviderState::kDegraded);
  EXPECT_EQ(tier.nativeError, 5);
  // Both passes failed, and the count goes on from one refresh to the next.
  EXPECT_EQ(tier.consecutiveFailures, 2u);
  EXPECT_EQ(tier.diagnostic,
            "Slow-tier refresh failed; SCM error 5; all-users Startup folder error -2147024894; "
            "successful sources published independently");
  EXPECT_EQ(snapshot.capabilities.at("services"),
            (core::CapabilityEntry{Availability::kAccessDenied,
                                   "; windows.services: Inventory unavailable (native error 5)"}));
  // Just one of the startup sources failed, so startup items are limited, whereas services, with
  // their single source gone, are denied.
  EXPECT_EQ(snapshot.capabilities.at("startup").availability, Availability::kLimited);
  EXPECT_FALSE(snapshot.capabilities.contains("sessions"));
}

TEST_F(SlowTierTest, AStoppedRefreshPublishesNothingAndStillWaits) {
  // The stop arrives in the middle of the refresh, during the first read, so the services must not
  // be read after it.
  fake_.duringSessionRead = [this] { stop_.request_stop(); };
  EXPECT_EQ(PassAt(100).providerStatus[0].diagnostic, "Slow-tier inventory has not been collected");
  EXPECT_EQ(outcome_, Outcome::kStopped);
  EXPECT_EQ(fake_.serviceReads, 0);

  fake_.duringSessionRead = [] {};
  // A stop request can't be taken back, so later passes need a new stop source.
  stop_ = {};
  // The stopped attempt at 100 started the wait all the same: 103 is too early and 104 is due.
  // Otherwise a stopped refresh would be tried again on every pass.
  PassAt(103);
  EXPECT_EQ(outcome_, Outcome::kNotDue);
  PassAt(104);
  EXPECT_EQ(outcome_, Outcome::kPublished);
}

TEST_F(SlowTierTest, DropsAnInventoryOfTwelveSeconds) {
  fake_.services.rows = {{.name = "Spooler"}};
  PassAt(100);
  // The age is 11.9 seconds here and exactly 12 at the next pass, so the limit itself already
  // counts as expired.
  EXPECT_EQ(PassAt(111.9, false).services->size(), 1u);
  const auto expired = PassAt(112, false);
  EXPECT_TRUE(expired.services->empty());
  for (const core::ProviderStatusRow& row : expired.providerStatus) {
    EXPECT_EQ(row.state, ProviderState::kUnavailable) << row.providerId;
    EXPECT_EQ(row.nativeError, 1460) << row.providerId;
  }
  EXPECT_TRUE(expired.providerStatus[0].diagnostic.ends_with("cache discarded and no slow-tier rows published"));
  EXPECT_EQ(expired.capabilities.size(), 3u);
}

TEST_F(SlowTierTest, KeepsOneRowOfAnEntryThatBothRegistryViewsShow) {
  constexpr auto kKind = StartupItemKind::kUserRunKey;
  const auto item = [](const char* location, const char* id, const char* command) {
    return core::StartupItemSnapshot{.kind = kKind, .location = location, .entryId = id, .command = command};
  };
  fake_.startup[{kKind, RunKeyView::k64Bit}] = {{item("Run", "b", "b.exe"), item("Run", "a", "a.exe")}, true};
  // Entry a has the same command in both views and is listed once, from the 64-bit view. Entry b
  // differs (b.exe against old.exe), so both rows stay. The rows also come out ordered, though the
  // fake gives b before a.
  fake_.startup[{kKind, RunKeyView::k32Bit}] = {{item("Run32", "a", "a.exe"), item("Run32", "b", "old.exe")}, true};
  const auto snapshot = PassAt(100);
  std::string listed;
  for (const auto& row : *snapshot.startupItems) listed += row.location + "/" + row.entryId + " ";
  EXPECT_EQ(listed, "Run/a Run/b Run32/b ");
}

TEST_F(SlowTierTest, KeepsBothRowsOfAnEntryInTheMachinesTwoRunKeys) {
  constexpr auto kKind = StartupItemKind::kMachineRunKey;
  const auto item = [](const char* location) {
    return core::StartupItemSnapshot{.kind = kKind, .location = location, .entryId = "a", .command = "a.exe"};
  };
  // Same entry and same command, yet both rows stay: for the machine these are two separate keys,
  // not two views of one.
  fake_.startup[{kKind, RunKeyView::k64Bit}] = {{item("Run")}, true};
  fake_.startup[{kKind, RunKeyView::k32Bit}] = {{item("Run [32-bit]")}, true};
  const auto snapshot = PassAt(100);
  std::string listed;
  for (const auto& row : *snapshot.startupItems) listed += row.location + "/" + row.entryId + " ";
  EXPECT_EQ(listed, "Run/a Run [32-bit]/a ");
}

TEST_F(SlowTierTest, CutsTheLinkToAReplacedHostInACopy) {
  fake_.services.rows = {{.name = "Spooler", .hostProcess = core::ProcessKey{8, 100}}};
  processes_ = {ProcessIn(0, {8, 100})};
  const auto before = PassAt(100);
  // The process id 8 is used again by another process, which the second part of the key reveals.
  // At 101 no refresh is due, so the link must be cut in a copy; the snapshot from 100 shares the
  // original list and keeps its link.
  processes_ = {ProcessIn(0, {8, 200})};
  EXPECT_FALSE(PassAt(101).services->front().hostProcess);
  EXPECT_TRUE(before.services->front().hostProcess);
}

TEST_F(SlowTierTest, SessionTotalsFollowEachPass) {
  fake_.sessions.rows = {{.sessionId = 1, .logonTime = 5}, {.sessionId = 2, .logonTime = 6}};
  PassAt(100);
  // Session 1 gets 10 + 5 = 15 percent and 100 + 20 = 120 bytes. Session 9 is not in the
  // inventory, so its process counts nowhere, and session 2 has no processes and hence no total.
  // The session rows are still those read at 100.
  processes_ = {ProcessIn(1, {4, 1}, 10, 100), ProcessIn(9, {8, 1}, 50, 1), ProcessIn(1, {12, 1}, 5, 20)};
  const auto sessions = PassAt(101).sessions;
  EXPECT_EQ(sessions[0].members, (std::vector<core::ProcessKey>{{4, 1}, {12, 1}}));
  EXPECT_EQ(sessions[0].cpuPercent.value, 15);
  EXPECT_EQ(sessions[0].memoryBytes.value, 120u);
  EXPECT_EQ(sessions[1].cpuPercent.status, core::ReadingStatus::kNotApplicable);
}

TEST_F(SlowTierTest, ASessionWithoutALogonTimeKeepsItsNumberWhileItsOldestProcessLives) {
  fake_.sessions.rows = {{.sessionId = 1, .userName = "ann"}, {.sessionId = 2, .userName = "ann"}, {3, 77}};
  processes_ = {ProcessIn(1, {4, 20}), ProcessIn(1, {8, 10})};
  const auto first = PassAt(100).sessions;
  // The top bit marks a number made up for a session without a logon time, which keeps it apart
  // from a real one such as 77.
  EXPECT_EQ(first[0].logonTime >> 63, 1u);
  EXPECT_NE(first[0].logonTime, first[1].logonTime);
  EXPECT_EQ(first[2].logonTime, 77u);

  // The process with 20 leaves but the oldest, with 10, stays, so the number must hold, even
  // across a reset. Session 2 has no processes in either pass and keeps its number too.
  processes_ = {ProcessIn(1, {8, 10})};
  tier_.Reset();
  const auto second = PassAt(104).sessions;
  EXPECT_EQ(second[0].logonTime, first[0].logonTime);
  EXPECT_EQ(second[1].logonTime, first[1].logonTime);

  // Session 1 has lost its oldest process and session 2 has gained its first, so each is taken for
  // a new session.
  processes_ = {ProcessIn(1, {8, 30}), ProcessIn(2, {12, 31})};
  const auto third = PassAt(108).sessions;
  EXPECT_NE(third[0].logonTime, first[0].logonTime);
  EXPECT_NE(third[1].logonTime, first[1].logonTime);
}

}  // namespace
}  // namespace zorv::providers
