/*
 * Feeds a network tracker with made-up interface counters, one pass after another, and checks the
 * rates, running totals and series numbers that it writes into a fresh snapshot. The tracker
 * carries the previous counters between passes, so the order of the calls within a test matters.
 * Passes are two seconds long, which makes a rate half of the counter's growth.
 */
#include "providers/windows/network_tracker.h"

#include <gtest/gtest.h>

#include "core/model/clock.h"

namespace zorv::providers {
namespace {

using core::ReadingStatus;

core::SystemSnapshot Publish(NetworkTracker& tracker, std::vector<NetworkInterfaceRow> rows, bool succeeded = true) {
  core::SystemSnapshot snapshot;
  tracker.PublishRows(snapshot, {std::move(rows), succeeded}, {.elapsedNs = 2 * core::kNsPerSecond});
  return snapshot;
}

// From 600 to 1000 received bytes gives (1000 - 600) / 2 = 200 per second. When the counter falls
// to 400, the whole 400 is added to the total and only that direction loses its rate; a new index
// drops both rates. The series goes on through all of it.
TEST(NetworkTracker, TotalsKeepGrowingWhereRatesStartAfresh) {
  const struct {
    const char* what;
    std::uint32_t index;
    std::uint64_t received, sent, receivedTotal;
    std::optional<double> receiveRate, sendRate;
  } steps[] = {
      {"first sight", 1, 600, 10, 600, {}, {}},
      {"steady", 1, 1000, 30, 1000, 200, 10},
      {"one counter went back", 1, 400, 50, 1400, {}, 10},
      {"new index", 2, 500, 70, 1900, {}, {}},
      {"steady again", 2, 700, 70, 2100, 100, 0},
  };
  NetworkTracker tracker;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    const core::DeviceSnapshot device = Publish(tracker, {{"a", step.index, step.received, step.sent}}).devices.at(0);
    EXPECT_EQ(device.networkDetails.rxBytesTotal.value, step.receivedTotal);
    EXPECT_EQ(device.readRate.value, step.receiveRate);
    EXPECT_EQ(device.writeRate.value, step.sendRate);
    EXPECT_EQ(device.series.index, 1u);
  }
}

TEST(NetworkTracker, AFailedReadKeepsTheSeriesButAnAbsenceEndsIt) {
  NetworkTracker tracker;
  Publish(tracker, {{"a", 1, 1000}});
  // The fall to 100 makes the total 1100. The 200 added later, for 1300, shows that this baseline
  // outlived the failed read, though the rate did not.
  Publish(tracker, {{"a", 1, 100}});
  EXPECT_EQ(Publish(tracker, {}, false).networkRxBytesPerSecond.status, ReadingStatus::kFailed);
  const core::DeviceSnapshot resumed = Publish(tracker, {{"a", 1, 300}}).devices.at(0);
  EXPECT_EQ(resumed.readRate.status, ReadingStatus::kPending);
  EXPECT_EQ(resumed.networkDetails.rxBytesTotal.value, 1300u);
  EXPECT_EQ(resumed.series.index, 1u);

  // An empty list from a read that succeeded means that the interface is gone, so its return
  // starts a new total and a new series.
  Publish(tracker, {});
  const core::DeviceSnapshot returned = Publish(tracker, {{"a", 1, 400}}).devices.at(0);
  EXPECT_EQ(returned.networkDetails.rxBytesTotal.value, 400u);
  EXPECT_EQ(returned.series.index, 2u);
}

TEST(NetworkTracker, SumsInterfacesAndExpectsRadioDetailsOnlyOfWiFi) {
  NetworkTracker tracker;
  // Gives both interfaces a baseline of zero, so that the next pass yields 10 + 20 = 30.
  Publish(tracker, {{"a"}, {"b"}});
  const auto snapshot = Publish(tracker, {{.identity = "a", .receivedBytes = 20, .kind = "Ethernet"},
                                          {.identity = "b", .receivedBytes = 40, .kind = "Wi-Fi", .ssid = "home"}});
  EXPECT_EQ(snapshot.networkRxBytesPerSecond.value, 30);
  EXPECT_EQ(snapshot.devices[0].networkDetails.signalStrengthPct.status, ReadingStatus::kNotApplicable);
  EXPECT_EQ(snapshot.devices[1].networkDetails.signalStrengthPct.status, ReadingStatus::kPending);
  EXPECT_EQ(snapshot.devices[1].networkDetails.networkName.value, "home");
}

}  // namespace
}  // namespace zorv::providers
