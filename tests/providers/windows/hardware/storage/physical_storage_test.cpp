/*
 * Runs the physical disk provider on fake disks and a clock that each test sets by hand. A test
 * changes the reply bytes or the disk list, calls At with a second, and compares the samples and
 * devices that come back. The provider keeps its baselines, probe results and disk list between
 * calls, so the order of the calls and the seconds between them decide what is expected.
 */
#include <gtest/gtest.h>

#include "providers/windows/hardware/storage/manual_storage_probe.h"
#include "providers/windows/hardware/storage/physical_storage_telemetry.h"
#include "tests/providers/windows/hardware/extras_checks.h"
#include "tests/providers/windows/hardware/storage/fake_storage.h"

namespace zorv::providers {
namespace {

using namespace tests;

constexpr char kReadSpeed[] = "storage.read_bytes_per_second";
constexpr char kComposite[] = "storage.temperature.composite_c";

// Every counter grows in proportion to `step`.
Bytes Performance(std::int64_t step) {
  // One step adds 6000 bytes read, 1200 written, 60'000 ticks of busy time over three operations
  // and 750 idle ticks out of 1000. That gives a response time of 20'000 ticks of 100 ns, or 2 ms,
  // and an activity of 25 percent.
  Bytes record(88);
  Put(record, 0, std::array{6000 * step, 1200 * step, 40'000 * step, 20'000 * step, 750 * step});
  // The operation counts are 32 bits wide, unlike the counters around them.
  Put(record, 40, std::array{int(2 * step), int(step)});
  Put(record, 56, 1000 * step);
  return record;
}

// Members are built in the order of their declaration: the provider comes last because it takes
// functions that point into storage.
struct PhysicalStorage : testing::Test {
  core::HardwareTelemetryExtras At(std::int64_t seconds) {
    auto extras = provider.Collect(storage.snapshot, kOneSecondRequest, seconds * kSecond);
    // Runs for each collection, so every test here also checks that its result makes a valid
    // frame.
    EXPECT_TRUE(SurvivesFrameBuilder(extras, storage.snapshot));
    return extras;
  }

  FakeStorage storage;
  FakeStorageDevice& disk = storage.AddDisk(0, L"Disk_A.01");
  WindowsPhysicalStorageTelemetryState provider{storage.System()};
};

TEST_F(PhysicalStorage, RatesSpanTheTimeBetweenTwoReadings) {
  Put(disk.geometry, 24, std::int64_t{1} << 40);
  disk.performance = Performance(1);
  EXPECT_FALSE(ValuesOf(At(1)).contains(kReadSpeed));
  disk.performance = Performance(2);
  // 120 seconds lie between the readings, so 6000 more bytes read make 50 per second and 1200
  // written make 10.
  EXPECT_EQ(ValuesOf(At(121)), (MetricValues{{"storage.capacity_bytes", 0x1p40},
                                             {"storage.read_bytes_total", 12'000},
                                             {"storage.write_bytes_total", 2400},
                                             {"storage.read_operations_total", 4},
                                             {"storage.write_operations_total", 2},
                                             {kReadSpeed, 50},
                                             {"storage.write_bytes_per_second", 10},
                                             {"storage.activity_pct", 25},
                                             {"storage.average_response_time_ms", 2}}));
  // The counters have not moved since second 121, so no query time has passed to divide the idle
  // time by.
  EXPECT_FALSE(ValuesOf(At(122)).contains("storage.activity_pct"));
  EXPECT_EQ(disk.countersSwitchedOn, 0);
}

// Walks through what spoils a baseline: a first reading, counters that run backwards from 5 to 1,
// a failed query and a reset. The reading after each of them gives no rates but serves as the next
// baseline, so the one after that has them again.
TEST_F(PhysicalStorage, ABrokenBaselineCostsOnePassOfRates) {
  std::int64_t now = 0;
  const auto has_rates = [&](Bytes performance) {
    disk.performance = std::move(performance);
    return ValuesOf(At(++now)).contains(kReadSpeed);
  };
  EXPECT_FALSE(has_rates(Performance(5)));
  EXPECT_FALSE(has_rates(Performance(1)));
  EXPECT_TRUE(has_rates(Performance(2)));
  EXPECT_FALSE(has_rates({}));
  EXPECT_FALSE(has_rates(Performance(3)));
  EXPECT_TRUE(has_rates(Performance(4)));
  provider.Reset();
  EXPECT_FALSE(has_rates(Performance(5)));
}

TEST_F(PhysicalStorage, ProbesKeepTheirPeriodsAndTurnStaleWhenTheyFail) {
  disk.temperatures = TemperatureReply({{0, 41}});
  disk.ata = AtaReply(0, {{194, 39}});
  EXPECT_EQ(At(100).samples.size(), 2u);
  disk.temperatures = TemperatureReply({{0, 42}});
  // Four seconds after the first probe the old value still stands; after five the temperature is
  // read again.
  EXPECT_EQ(ValuesOf(At(104))[kComposite], 41);
  EXPECT_EQ(ValuesOf(At(105))[kComposite], 42);

  disk.temperatures = TemperatureReply({});
  disk.ata = AtaReply(0, {{194, 50}});
  // Without sensor entries the composite temperature falls back on the ATA attribute. Its probe is
  // not yet due again, so the 39 it already holds is shown and not the new 50.
  EXPECT_EQ(ValuesOf(At(129))[kComposite], 39);

  storage.devices.clear();  // still listed, but it no longer opens
  EXPECT_TRUE(AllSamplesHave(At(130), core::ReadingStatus::kStale));
}

TEST_F(PhysicalStorage, OnlyASuccessfulEnumerationChangesTheDisks) {
  // The same instance id as disk 0, so it is taken for the same disk. The next one is dropped for
  // its device type.
  storage.AddDisk(1, L"Disk_A.01");
  Put(storage.AddDisk(2, L"Optical").number, 0, 2);
  const auto devices = At(1).devices;
  ASSERT_EQ(devices.size(), 1u);
  EXPECT_TRUE(devices[0].id.starts_with("windows/storage/disk-a-01-"));
  EXPECT_EQ(devices[0].name, "Physical Disk 0");

  // The enumeration fails at second 5 and the known disks stay. The empty list set afterwards goes
  // unnoticed at second 8 and takes effect at second 9.
  storage.interfaces.reset();
  EXPECT_EQ(At(5).devices, devices);
  storage.interfaces.emplace();
  EXPECT_EQ(At(8).devices, devices);
  EXPECT_TRUE(At(9).devices.empty());
}

TEST_F(PhysicalStorage, ADiskJoinsItsOnlyVolumeAndParentsSeveral) {
  disk.nvme = NvmeReply(310);
  storage.AddDisk(1, L"Second");
  // Two extents on the same disk still make a volume of one disk.
  const std::string only = storage.AddVolume('C', {0, 0});
  storage.AddVolume('D', {1});
  storage.AddVolume('E', {1});
  storage.AddVolume('F', {0, 1});

  const auto extras = At(1);
  const auto& devices = extras.devices;
  // Disk 0 has C as its one volume of its own and is reported under C's id. Disk 1 keeps its own
  // device as parent of D and E. F spans both disks, so it hangs under the system and does not
  // count against C.
  ASSERT_EQ(devices.size(), 5u);
  EXPECT_EQ(devices[1].id, only);
  EXPECT_EQ(devices[1].deviceClass, core::HardwareDeviceClass::kStorage);
  EXPECT_EQ(devices[1].attributes.at("model"), "Physical Disk 0");
  EXPECT_EQ(extras.samples.at(0).key.deviceId, only);
  EXPECT_EQ(devices[2].parentId, devices[0].id);
  EXPECT_EQ(devices[3].parentId, devices[0].id);
  EXPECT_EQ(devices[4].parentId, "system");

  // A second volume on disk 0 ends the sharing with C at once, and the samples move to the disk's
  // own id.
  storage.AddVolume('G', {0});  // before the next enumeration
  EXPECT_TRUE(At(2).samples.at(0).key.deviceId.starts_with("windows/storage/"));
}

// The request is a flag for the whole process and not a count: the first take clears it, however
// often it was set.
TEST(ManualStorageProbe, SeveralRequestsMakeOneProbe) {
  RequestManualStorageProbe();
  RequestManualStorageProbe();
  EXPECT_TRUE(TakeManualStorageProbeRequest());
  EXPECT_FALSE(TakeManualStorageProbeRequest());
}

}  // namespace
}  // namespace zorv::providers
