/*
 * Checks the conversion of raw Windows battery and power-status records into snapshot readings.
 * FakeBattery answers the device queries that QueryBattery sends, and Read turns the result into a
 * snapshot; ReadSource does the same for the system power status, which needs no device. The cases
 * keep apart a value that doesn't exist, one that the battery doesn't tell and one that could not
 * be read.
 */
#include "providers/windows/system/battery.h"

#include <gtest/gtest.h>

#include "tests/providers/windows/system/record_bytes.h"

namespace zorv::providers {
namespace {

using core::ReadingStatus;
using tests::RecordBytes;

struct FakeBattery {
  // The defaults describe a healthy, discharging battery, so each case below overrides just the
  // field it is about.
  std::uint32_t tag = 7, capabilities = 0, designed = 50'000, full = 40'000, cycles = 120;
  std::int32_t rate = -15'000;

  platform::DeviceReply operator()(std::uint32_t code, core::ByteSpan input, std::span<std::byte> output) const {
    RecordBytes reply;
    if (code == 0x294040) reply.Put(0, tag);
    if (code == 0x294044) reply.Put(0, capabilities).Put(12, designed).Put(16, full).Put(32, cycles);
    if (code == 0x29404C) reply.Put(12, rate);
    // The output buffer must match the record's size exactly, and every query but the one for the
    // tag must start with that tag. The code is compared first because the tag query's own input
    // carries no tag to read.
    if (reply.Size() != output.size() || (code != 0x294040 && core::ReadAt<std::uint32_t>(input, 0) != tag))
      return {87};
    std::ranges::copy(reply.Bytes(), output.begin());
    return {.size = reply.Size()};
  }
};

core::SystemSnapshot Read(const FakeBattery& battery) {
  core::SystemSnapshot snapshot;
  FillBatteryReadings(snapshot, QueryBattery(battery), {}, 1);
  return snapshot;
}

core::SystemSnapshot ReadSource(std::optional<PowerSourceStatus> status) {
  core::SystemSnapshot snapshot;
  FillPowerSourceReadings(snapshot, status, {}, 1);
  return snapshot;
}

TEST(Battery, GivesDischargeRateCyclesAndCondition) {
  const auto snapshot = Read({});
  // A discharge rate of -15,000 mW gives a draw of 15 W, with the sign turned.
  EXPECT_EQ(snapshot.systemPowerW.value, 15);
  EXPECT_EQ(snapshot.batteryCycleCount.value, 120u);
  EXPECT_EQ(snapshot.batteryCondition.value, "Normal");
  // 40,000 of 50,000 is exactly 80 percent and still normal; one unit less falls below the limit.
  EXPECT_EQ(Read({.full = 39'999}).batteryCondition.value, "Service Recommended");
  EXPECT_EQ(Read({.designed = 0xFFFFFFFF}).batteryCondition.status, ReadingStatus::kUnsupported);
  // Zero cycles counts as a battery that doesn't report them, not as a new one.
  EXPECT_EQ(Read({.cycles = 0}).batteryCycleCount.status, ReadingStatus::kUnsupported);
}

TEST(Battery, InventsNoPowerDraw) {
  // A tag of 0 means there is no battery. A positive rate is charging, which says nothing about
  // what the system draws, and INT32_MIN is no real rate. The capability bit alone voids a rate
  // that would otherwise read 15 W, while a rate beyond 10 kW is treated as a failed reading.
  const std::pair<FakeBattery, ReadingStatus> cases[] = {{{.tag = 0}, ReadingStatus::kNotApplicable},
                                                         {{.rate = 20'000}, ReadingStatus::kUnsupported},
                                                         {{.rate = INT32_MIN}, ReadingStatus::kUnsupported},
                                                         {{.capabilities = 0x40000000}, ReadingStatus::kUnsupported},
                                                         {{.rate = -10'000'001}, ReadingStatus::kFailed}};
  for (const auto& [battery, status] : cases) EXPECT_EQ(Read(battery).systemPowerW.status, status) << battery.rate;
}

TEST(PowerSource, TellsNoBatteryFromAnUnknownValue) {
  // The flag 128 says that there is no battery, so the charge of 255 is not applicable rather than
  // failed.
  const auto desktop = ReadSource(PowerSourceStatus{1, 128, 255, 0, 0xFFFFFFFF});
  EXPECT_EQ(desktop.powerSource.value, "AC Power");
  EXPECT_EQ(desktop.batteryChargePct.status, ReadingStatus::kNotApplicable);
  EXPECT_EQ(desktop.batteryCharging.status, ReadingStatus::kNotApplicable);

  // Each field is judged by itself: the unknown power source and remaining time fail, while the
  // flag 8 and the 64 percent are still used.
  const auto charging = ReadSource(PowerSourceStatus{255, 8, 64, 0, 0xFFFFFFFF});
  EXPECT_EQ(charging.powerSource.status, ReadingStatus::kFailed);
  EXPECT_EQ(charging.batteryCharging.value, true);
  EXPECT_EQ(charging.batteryChargePct.value, 64);
  EXPECT_EQ(charging.batteryTimeRemainingS.status, ReadingStatus::kFailed);

  const auto unplugged = ReadSource(PowerSourceStatus{0, 2, 15, 1, 1800});
  EXPECT_EQ(unplugged.powerSource.value, "Battery");
  EXPECT_EQ(unplugged.lowPowerMode.value, true);
  EXPECT_EQ(unplugged.batteryTimeRemainingS.value, 1800u);

  EXPECT_EQ(ReadSource(std::nullopt).batteryCharging.status, ReadingStatus::kFailed);
}

}  // namespace
}  // namespace zorv::providers
