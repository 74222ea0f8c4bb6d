/*
 * Checks the feeds that read app history and installed applications in the background, and the
 * mailbox that hands over a result. Tests supply their own reader functions and pass the time in
 * as a number, so intervals of minutes need no real waiting. A read is started at a given moment
 * and polled until its text shows up in the feed's capability. The census of applications also
 * takes the history feed, whose package activity it passes to its reader.
 */
#include "providers/windows/background_feeds.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>

namespace zorv::providers {
namespace {

using core::Availability;
using namespace std::chrono_literals;

constexpr std::int64_t Seconds(int count) { return count * core::kNsPerSecond; }

// Tries the condition every millisecond for up to 20 seconds of real time. It is called many
// times, so it may itself push the work along, as the polling helpers below do.
template <typename Condition>
bool Eventually(Condition holds) {
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (!holds()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

// Runs passes at one moment until the feed reports the text.
bool PollUntil(AppHistoryFeed& feed, int seconds, const std::string& text) {
  return Eventually([&] {
    // The start is repeated because the read runs in the background and its outcome shows only in
    // some later round. The moment stays the same, so repeating it does not bring the next read
    // any nearer.
    feed.StartAppHistoryRead({}, Seconds(seconds));
    return feed.Capability().mechanism == text;
  });
}

bool PollUntil(InstalledAppsFeed& feed, const AppHistoryFeed& history, int seconds, const std::string& text) {
  return Eventually([&] {
    feed.StartInstalledAppsCensus({}, Seconds(seconds), history);
    return feed.InstalledAppsCapability().mechanism == text;
  });
}

// Puts the number of activity entries into the message, so a test can tell from the text whether
// the history had reached the census.
InstalledAppsCollection CountActivity(const std::stop_token&, const core::Provenance&,
                                      const PackageActivity& activity) {
  return {.status = CensusStatus::kComplete, .message = std::to_string(activity.size()) + " active"};
}

TEST(BackgroundReadMailbox, AllowsOneReadAndKeepsTheNewestResultUntilClosed) {
  BackgroundReadMailbox<int> mailbox;
  ASSERT_TRUE(mailbox.TryBeginRead(1));
  EXPECT_FALSE(mailbox.TryBeginRead(2));
  // The refused attempt must not overwrite the stamp of the read that is running.
  EXPECT_EQ(mailbox.RequestStamp(), 1);
  mailbox.StoreResult(10);
  // An untaken result does not block the next read: 30 replaces 10, and taking it empties the
  // mailbox.
  ASSERT_TRUE(mailbox.TryBeginRead(3));
  mailbox.StoreResult(30);
  EXPECT_EQ(mailbox.TakeResult(), 30);
  EXPECT_FALSE(mailbox.TakeResult());

  ASSERT_TRUE(mailbox.TryBeginRead(4));
  // Closing during a read drops the result that arrives afterwards and bars new reads.
  mailbox.Close();
  mailbox.StoreResult(40);
  EXPECT_FALSE(mailbox.TakeResult());
  EXPECT_FALSE(mailbox.TryBeginRead(5));
}

TEST(BackgroundReadMailbox, AReadThatThrowsLeavesItIdle) {
  const auto mailbox = MakeMailbox<int>();
  ASSERT_TRUE(LaunchBackgroundRead(mailbox, 1, []() -> int { throw std::runtime_error("lost"); }));
  // The exception must still clear the mark of a read in flight, or no later read could begin.
  EXPECT_TRUE(Eventually([&] { return !mailbox->IsReadInFlight(); }));
  EXPECT_FALSE(mailbox->TakeResult());
}

TEST(AppHistoryFeed, ReadsEveryFiveMinutesAndKeepsTheLastGoodList) {
  AppHistoryFeed feed([](const core::SampleRequest&, std::int64_t time_ns, const SrumReadBudget&) -> AppHistoryResult {
    // The moment selects the outcome: denied at 0 and 600, one row at 300, and an exception at any
    // other time, which the last step uses at 900.
    if (time_ns == Seconds(300)) return {.rows = {{}}, .availability = AppHistoryAvailability::kOk, .note = "read"};
    if (time_ns == Seconds(0) || time_ns == Seconds(600)) return {.accessDenied = true, .note = "denied"};
    throw std::runtime_error("corrupt");
  });
  ASSERT_TRUE(PollUntil(feed, 0, "denied"));
  EXPECT_EQ(feed.Capability().availability, Availability::kAccessDenied);

  feed.StartAppHistoryRead({}, Seconds(299));  // A read now would put off the good one.
  ASSERT_TRUE(PollUntil(feed, 300, "read"));
  EXPECT_EQ(feed.Capability().availability, Availability::kAvailable);
  // Kept for comparison at the end, after a denied read and one that threw.
  const auto rows = feed.Rows();
  EXPECT_EQ(rows->size(), 1u);

  ASSERT_TRUE(PollUntil(feed, 600, "denied"));
  // The same denial that gave kAccessDenied at the start gives kLimited now, because a good list
  // is still held.
  EXPECT_EQ(feed.Capability().availability, Availability::kLimited);
  ASSERT_TRUE(PollUntil(feed, 900, "SRUM read ended in an unexpected exception"));
  EXPECT_EQ(feed.Rows(), rows);
}

TEST(AppHistoryFeed, TellsARunningReadThatItsOwnerHasGone) {
  // Shared and captured by value, because the read may still be running when the feed and this
  // scope are gone.
  const auto gave_up = std::make_shared<std::atomic<bool>>();
  {
    AppHistoryFeed feed([gave_up](const core::SampleRequest&, std::int64_t, const SrumReadBudget& budget) {
      *gave_up = Eventually([&] { return budget.Check() == SrumReadOutcome::kAbandoned; });
      return AppHistoryResult{};
    });
    feed.StartAppHistoryRead({}, Seconds(1));
    EXPECT_EQ(feed.Capability().mechanism, "App history is being read in the background");
  }
  EXPECT_TRUE(Eventually([&] { return gave_up->load(); }));
}

TEST(InstalledAppsFeed, WaitsAMinuteAtMostForTheFirstAppHistory) {
  // Holds the history read open until the test sets the value. The future is shared so that the
  // lambda holding it can be copied.
  std::promise<void> finish;
  AppHistoryFeed history([finished = finish.get_future().share()](auto&&...) {
    finished.wait();
    return AppHistoryResult{
        .packageActivity = {{"mail", 1}}, .availability = AppHistoryAvailability::kOk, .note = "read"};
  });
  InstalledAppsFeed census(CountActivity);
  history.StartAppHistoryRead({}, Seconds(10));
  // The history read began at 10, so at 69 the census still holds back. At 70 the minute is over
  // and it runs without any activity, hence 0 active.
  census.StartInstalledAppsCensus({}, Seconds(69), history);
  EXPECT_EQ(census.InstalledAppsCapability().mechanism, "Installed applications have not been collected");
  EXPECT_TRUE(PollUntil(census, history, 70, "0 active"));

  finish.set_value();
  ASSERT_TRUE(PollUntil(history, 71, "read"));
  // The census ran at 70, so it is due again five minutes later, at 370, and by then finds the one
  // entry of the finished history.
  EXPECT_TRUE(PollUntil(census, history, 370, "1 active"));
}

TEST(InstalledAppsFeed, RunsWithoutAppHistoryAndKeepsAPartialListThroughAFailure) {
  // Without a reader the feed reports itself as not applicable, and the census below runs at once
  // instead of waiting a minute for it.
  AppHistoryFeed history(nullptr);
  history.StartAppHistoryRead({}, Seconds(1));
  EXPECT_EQ(history.Capability(),
            (core::CapabilityEntry{Availability::kNotApplicable, "App history is not collected in this process"}));

  InstalledAppsFeed census([](const std::stop_token&, const core::Provenance& provenance, const PackageActivity&) {
    // The census at 1 yields one empty row and a partial status; a later one yields a failure
    // without rows.
    return provenance.timeNs == Seconds(1) ? InstalledAppsCollection{{{}}, CensusStatus::kPartial, "partial"}
                                           : InstalledAppsCollection{.message = "failed"};
  });
  ASSERT_TRUE(PollUntil(census, history, 1, "partial"));
  ASSERT_TRUE(PollUntil(census, history, 301, "failed"));
  // This row comes from the partial list, which the failed census at 301 must not clear.
  EXPECT_EQ(census.Rows()->size(), 1u);
  EXPECT_EQ(census.InstalledAppsCapability().availability, Availability::kLimited);
}

// The pages tell by these what became of a read, without the texts, which are for the diagnostics.
TEST(BackgroundFeeds, SayWhetherAReadIsToComeFoundNothingOrFailed) {
  AppHistoryFeed history([](const core::SampleRequest&, std::int64_t time_ns, const SrumReadBudget&) {
    if (time_ns == Seconds(0)) return AppHistoryResult{.note = "no database"};
    if (time_ns == Seconds(300)) return AppHistoryResult{.accessDenied = true, .note = "denied"};
    return AppHistoryResult{.availability = AppHistoryAvailability::kDegraded, .note = "corrupt"};
  });
  using enum core::ProviderState;
  // Nothing has been started yet, so the feed is unavailable without having failed.
  EXPECT_EQ(history.Capability().availability, Availability::kUnavailable) << "to come";
  // A missing database and a denied read leave the provider healthy, as the reader itself worked;
  // only the corrupt one counts against it. No read here succeeds, so no kept list softens these
  // results.
  const std::pair<const char*, std::pair<Availability, core::ProviderState>> reads[] = {
      {"no database", {Availability::kNotApplicable, kHealthy}},
      {"denied", {Availability::kAccessDenied, kHealthy}},
      {"corrupt", {Availability::kUnavailable, kUnavailable}}};
  int seconds = 0;
  for (const auto& [note, outcome] : reads) {
    ASSERT_TRUE(PollUntil(history, seconds, note));
    EXPECT_EQ(history.Capability().availability, outcome.first) << note;
    EXPECT_EQ(history.StatusRow().state, outcome.second) << note;
    // Five minutes on, the next read is due, and the reader picks its next outcome by that moment.
    seconds += 300;
  }

  InstalledAppsFeed census([](const std::stop_token&, const core::Provenance& provenance, const PackageActivity&) {
    return provenance.timeNs == Seconds(1) ? InstalledAppsCollection{{{}}, CensusStatus::kPartial, "partial"}
                                           : InstalledAppsCollection{.message = "failed"};
  });
  census.StartInstalledAppsCensus({}, Seconds(1), history);
  EXPECT_EQ(census.StatusRow().state, kHealthy) << "to come";
  ASSERT_TRUE(PollUntil(census, history, 1, "partial"));
  EXPECT_EQ(census.StatusRow().state, kHealthy);
  ASSERT_TRUE(PollUntil(census, history, 301, "failed"));
  // Five minutes after the partial census a failed one makes the provider degraded, not
  // unavailable, and its text becomes the diagnostic.
  const core::ProviderStatusRow row = census.StatusRow();
  EXPECT_EQ(row.providerId, "windows.installedApps");
  EXPECT_EQ(row.state, kDegraded) << "the partial list is kept";
  EXPECT_EQ(row.diagnostic, "failed");
}

}  // namespace
}  // namespace zorv::providers
