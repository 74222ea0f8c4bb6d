/*
 * Checks the network table's rules on hand-made rows, and Wi-Fi polling through an injected
 * reader, so no adapter is needed. The reader blocks on a latch, which lets a test choose when a
 * read ends. The on/off switch lives outside the polled object, so the fixture turns it off after
 * each test.
 */
#include <gtest/gtest.h>

#include <latch>

#include "core/model/clock.h"
#include "providers/windows/system/network_table.h"
#include "providers/windows/system/wifi_metadata.h"

namespace zorv::providers {
namespace {

TEST(NetworkTable, ReportsOnlyLiveRealInterfaces) {
  constexpr std::uint32_t kEthernet = 6, kLoopback = 24, kTunnel = 131;
  EXPECT_TRUE(IsReportedInterface({.type = kEthernet, .up = true, .hasAnyAddress = true}));
  EXPECT_TRUE(IsReportedInterface({.type = kTunnel, .up = true}));
  EXPECT_FALSE(IsReportedInterface({.type = kEthernet, .up = true}));
  EXPECT_FALSE(IsReportedInterface({.type = kEthernet, .hasAnyAddress = true}));
  EXPECT_FALSE(IsReportedInterface({.type = kEthernet, .up = true, .filter = true, .hasAnyAddress = true}));
  EXPECT_FALSE(IsReportedInterface({.type = kLoopback, .up = true, .hasAnyAddress = true}));
}

TEST(NetworkTable, WritesIdentitiesAndAddresses) {
  EXPECT_EQ(InterfaceIdentity("{A}", 5), "guid:{A}");
  EXPECT_EQ(InterfaceIdentity("", 5), "luid:5");
  EXPECT_EQ(InterfaceIdentity("", 0), "");
  EXPECT_EQ(FormatPhysicalAddress(std::to_array<std::uint8_t>({0, 0xAB, 5})), "00:AB:05");
}

TEST(NetworkTable, CountsTrafficOnceAcrossLayersAndDuplicates) {
  std::vector<NetworkInterfaceRow> rows = {
      {.identity = "b", .interfaceIndex = 1, .receivedBytes = 5, .sentBytes = 9, .ipv4Address = "10.0.0.2"},
      {.identity = "beneath, through a layer that is no row", .interfaceIndex = 3},
      {.identity = "c", .interfaceIndex = 4, .ipv6Address = "fe80::1"},
      {.identity = "a", .interfaceIndex = 5},
      {.identity = "b", .interfaceIndex = 6, .receivedBytes = 8, .sentBytes = 2}};
  // Pairs run from upper to lower index. Row 3 goes because 1 lies above it through 2, which has
  // no row; 1 and 4 also lie beneath others but have addresses. Index 0 is no interface, so {0, 5}
  // does not cost row 5 its place. The pairs 2-3 and 3-2 form a cycle that the walk must survive.
  const InterfaceStackPair stack[] = {{1, 2}, {2, 3}, {3, 2}, {3, 4}, {5, 1}, {1, 0}, {0, 5}};
  DropLowerOnlyInterfaces(rows, stack);
  SortAndMergeInterfaces(rows);

  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].identity + rows[1].identity + rows[2].identity, "abc");
  // Of the two rows named b, each counter keeps the larger value, max(5, 8) = 8 and max(9, 2) = 9,
  // not the sum.
  EXPECT_EQ(std::tuple(rows[1].interfaceIndex, rows[1].receivedBytes, rows[1].sentBytes), std::tuple(1, 8, 9));
}

TEST(NetworkTable, AnUnknownChannelStaysAbsent) {
  NetworkInterfaceRow row{.identity = "a"};
  AttachWifiDetails(row, {{"a", {"home", 70, 0}}});
  EXPECT_EQ(row.ssid, "home");
  EXPECT_EQ(row.signalPercent, 70);
  EXPECT_EQ(row.channelFrequencyHz, std::nullopt);
}

// Each read names the network after its own number, and none finishes before `release` is counted down.
class WifiMetadata : public testing::Test {
 protected:
  struct Reads {
    std::atomic<int> count = 0;
    std::latch release{1};
  };

  void TearDown() override { SetWifiDetailsEnabled(false); }

  // Keeps `now` fixed while it waits, so the retries alone do not make another read due. It gives
  // up after at least 20 seconds.
  std::string FirstNameOtherThan(const std::string& old_name, std::int64_t now) {
    for (int attempt = 0; attempt < 20'000; ++attempt) {
      const WifiDetailsMap details = state_.Poll({}, now);
      if (!details.empty() && details.at("a").ssid != old_name) return details.at("a").ssid;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return "none came";
  }

  std::shared_ptr<Reads> reads_ = std::make_shared<Reads>();
  // The reader shares ownership of the counters because a read may outlast the fixture. `reads_`
  // must be declared before `state_`, whose initializer copies it.
  WindowsWifiMetadataState state_{[reads = reads_](WifiSwitchWord) {
    const int number = ++reads->count;
    reads->release.wait();
    return WifiDetailsMap{{"a", {std::to_string(number)}}};
  }};
};

TEST_F(WifiMetadata, ReadsOnlyWhenOnAndEveryTwoSeconds) {
  constexpr std::int64_t kPeriod = 2 * core::kNsPerSecond;
  reads_->release.count_down();
  EXPECT_TRUE(state_.Poll({}, 1).empty());
  SetWifiDetailsEnabled(true);
  EXPECT_EQ(FirstNameOtherThan("", 1), "1");
  SetWifiDetailsEnabled(true);
  // One nanosecond short of two seconds after the read at 1, so no new read is due. Switching on
  // what is already on discards nothing.
  EXPECT_FALSE(state_.Poll({}, kPeriod).empty());
  EXPECT_EQ(FirstNameOtherThan("1", kPeriod + 1), "2");
  EXPECT_EQ(FirstNameOtherThan("2", 5), "3") << "the clock went back";
  SetWifiDetailsEnabled(false);
  EXPECT_TRUE(state_.Poll({}, 10 * kPeriod).empty());
}

TEST_F(WifiMetadata, DropsAReadThatBeganBeforeTheSwitchWasFlipped) {
  SetWifiDetailsEnabled(true);
  state_.Poll({}, 1);
  while (reads_->count == 0) std::this_thread::yield();
  SetWifiDetailsEnabled(false);
  SetWifiDetailsEnabled(true);
  reads_->release.count_down();
  // Read 1 finishes with the switch on again, yet its name must not appear; only the read begun
  // after the flip counts.
  EXPECT_EQ(FirstNameOtherThan("", 1), "2");
}

}  // namespace
}  // namespace zorv::providers
