/*
 * Feeds counter values to the ACPI thermal state and checks which zones, statuses and messages
 * come out. Each collection replaces the values that the state's reader returns and raises the
 * request's sequence number by one. The state remembers the last good temperature of each zone, so
 * the expectations depend on the earlier reads of the same test.
 */
#include "providers/windows/hardware/thermal_zones.h"

#include <gtest/gtest.h>

namespace zorv::providers {
namespace {

using core::ReadingStatus;

constexpr platform::PdhStatus kNoData = 0x800007D5, kInvalidHandle = 0xC0000BBC;

class ThermalZones : public testing::Test {
 protected:
  AcpiThermalReadResult Collect(ThermalZoneCounterValues values) {
    values_ = std::move(values);
    return state_.Collect({.sequence = ++sequence_}, 0);
  }
  AcpiThermalReadResult Read(std::vector<platform::PdhInstance> zones) {
    // No zones means that the size query found nothing, which is a valid answer and not a failure.
    return Collect({.kelvin = {.sized = !zones.empty(), .items = zones}});
  }

 private:
  ThermalZoneCounterValues values_;
  std::uint64_t sequence_ = 0;
  // The reader looks into values_ at each call, so Collect can change the answer without building
  // a new state and losing its memory.
  WindowsAcpiThermalTelemetryState state_{[this] { return values_; }};
};

TEST_F(ThermalZones, KeepsOnlyPlausibleTemperatures) {
  // Both limits are inclusive: 423.15 K is 150 °C and 253.15 K is -20 °C, while a hundredth beyond
  // either one is dropped. The zone without a name is kept and gets the bare title.
  const auto read = Read({{L"hot", 423.15}, {L"a", 423.16}, {L"", 253.15}, {L"b", 253.14}, {L"c", std::nullopt}});
  EXPECT_EQ(read.status, ReadingStatus::kValue);
  ASSERT_EQ(read.zones.size(), 2U);
  EXPECT_EQ(read.zones[0].name, "ACPI Thermal Zone hot");
  EXPECT_TRUE(read.zones[0].zoneId.starts_with("acpi-thermal-zone/hot-"));
  EXPECT_EQ(read.zones[0].temperature.value, 150);
  EXPECT_EQ(read.zones[1].name, "ACPI Thermal Zone");
}

TEST_F(ThermalZones, AZoneKeepsItsLastValueOnlyWhileItIsListed) {
  Read({{L"a", 300}, {L"b", 310}});
  auto read = Read({{L"a", 3000}, {L"b", 311}});
  EXPECT_EQ(read.message, "ACPI thermal-zone refresh was partial; showing fresh and last-known temperatures");
  ASSERT_EQ(read.zones.size(), 2U);
  EXPECT_EQ(read.zones[0].temperature.status, ReadingStatus::kStale);
  // The stale 300 K still carries the sequence of the read that measured it, not that of the
  // second one.
  EXPECT_EQ(read.zones[0].temperature.provenance.sequence, 1U);

  // Zone a is no longer listed and is forgotten here, so its implausible value in the next read
  // has nothing to fall back on.
  read = Read({{L"b", std::nullopt}});
  EXPECT_EQ(read.message, "ACPI thermal-zone refresh returned no fresh temperatures; showing last-known values");
  read = Read({{L"a", 3000}});
  EXPECT_EQ(read.status, ReadingStatus::kPending);
  EXPECT_TRUE(read.zones.empty());
}

TEST_F(ThermalZones, FailuresFallBackUntilTheCounterListsNothing) {
  EXPECT_EQ(Collect({.collectStatus = kNoData}).message, "This machine's firmware publishes no ACPI thermal zones");
  Read({{L"a", 300}});
  auto read = Collect({.collectStatus = kInvalidHandle});
  EXPECT_EQ(read.message, "Thermal-zone performance query failed; showing last-known temperatures");
  ASSERT_EQ(read.zones.size(), 1U);
  EXPECT_EQ(read.zones[0].temperature.status, ReadingStatus::kStale);

  // An empty list clears the remembered zones, which is why the failure after it is reported as
  // failed and not as stale.
  EXPECT_EQ(Read({}).message, "No ACPI thermal zones are currently present");
  read = Collect({.kelvin = {.status = kInvalidHandle, .sized = true}});
  EXPECT_EQ(read.status, ReadingStatus::kFailed);
  EXPECT_EQ(read.message, "Reading ACPI thermal-zone values failed");
}

TEST(ThermalCapability, IsUnavailableWithoutACounter) {
  // An empty reader stands for a counter that could not be opened; the status and message still
  // come through Collect.
  const auto read = WindowsAcpiThermalTelemetryState(nullptr).Collect({}, 0);
  EXPECT_EQ(DescribeThermalSensorsCapability(read.status, read.message),
            (core::CapabilityEntry{core::Availability::kUnavailable,
                                   "Thermal Zone Information performance counter is unavailable"}));
}

}  // namespace
}  // namespace zorv::providers
