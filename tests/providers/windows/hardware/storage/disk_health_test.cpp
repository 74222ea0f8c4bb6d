/*
 * Feeds hand-made device replies to the NVMe, ATA and storage query readers and checks what they
 * accept. The fake disk holds a buffer for each kind of reply, which a test fills or spoils before
 * reading it through the disk's control function. A health log that passes its reader goes on to a
 * decoder, which writes metrics into extras. The latest log line is kept, so tests can also check
 * the reason for a rejection.
 */
#include <gtest/gtest.h>

#include "providers/windows/hardware/storage/ata_smart.h"
#include "providers/windows/hardware/storage/nvme_health.h"
#include "providers/windows/hardware/storage/storage_queries.h"
#include "tests/providers/windows/hardware/extras_checks.h"
#include "tests/providers/windows/hardware/storage/fake_storage.h"

namespace zorv::providers {
namespace {

using namespace tests;

struct DiskHealth : testing::Test {
  FakeStorageDevice disk;
  core::HardwareTelemetryExtras extras;
  // Built from extras, which therefore has to be declared before it.
  StorageMetricWriter metrics{extras, "disk", {}, 0};
  std::string last_line;
  StorageLog log = [this](std::string_view line) { last_line = line; };
};

TEST_F(DiskHealth, NvmeFieldsComeFromTheirOffsetsInTheirUnits) {
  disk.nvme = NvmeReply(500);
  // A spare of 101 percent is impossible and is left out, while 120 percent of life used is valid,
  // since a drive can outlast its rating.
  Put(disk.nvme, kNvmeLogAt + 3, std::array<std::uint8_t, 3>{101, 10, 120});
  // The ten counters are 16 bytes each and get the values 1 to 10, so a mix-up shows. Units are
  // converted: 1 data unit is 512,000 bytes, 5 busy minutes are 300 seconds and 7 hours are
  // 25,200.
  for (int counter = 0; counter < 10; ++counter) Put(disk.nvme, kNvmeLogAt + 32 + 16 * counter, counter + 1);
  // Sets the top byte of the third counter, adding 2 to the power of 120. The 3 already there is
  // lost when the sum is rounded to a double, so the test expects exactly 0x1p120.
  Put(disk.nvme, kNvmeLogAt + 64 + 15, std::uint8_t{1});
  Put(disk.nvme, kNvmeLogAt + 192, std::array{11, 12});
  // Of the eight sensors only the last, at 200 K, is reported: 0 means no sensor, and 199 and 501
  // are just outside the accepted range. The composite value of 500 is still inside.
  Put(disk.nvme, kNvmeLogAt + 200, std::array<std::uint16_t, 8>{199, 0, 501, 0, 0, 0, 0, 200});
  const auto record = ReadNvmeHealthLog(disk.Control(), log);
  ASSERT_TRUE(record);
  DecodeNvmeHealthLog(*record, metrics, log);

  EXPECT_EQ(ValuesOf(extras), (MetricValues{{"storage.temperature.composite_c", 500 - 273.15},
                                            {"storage.health.critical_warning", 0},
                                            {"storage.health.available_spare_threshold_pct", 10},
                                            {"storage.life_used_pct", 120},
                                            {"storage.smart.data_read_bytes", 512'000},
                                            {"storage.smart.data_written_bytes", 1'024'000},
                                            {"storage.smart.host_read_commands", 0x1p120},
                                            {"storage.smart.host_write_commands", 4},
                                            {"storage.smart.controller_busy_seconds", 300},
                                            {"storage.power_cycle_count", 6},
                                            {"storage.smart.power_on_seconds", 25'200},
                                            {"storage.smart.unsafe_shutdowns", 8},
                                            {"storage.smart.media_errors", 9},
                                            {"storage.smart.error_log_entries", 10},
                                            {"storage.smart.warning_temperature_seconds", 660},
                                            {"storage.smart.critical_temperature_seconds", 720},
                                            {"storage.temperature.sensor.8_c", 200 - 273.15}}));
  EXPECT_EQ(last_line,
            "NVMe SMART decoded: critical=0, temperatureK=500, spare=unavailable, spareThreshold=10, used=120, "
            "powerOnHours=7.000000, mediaErrors=9.000000");
}

TEST_F(DiskHealth, NvmeReplyThatDoesNotHoldTheLogIsRejected) {
  // Each round spoils one field of a fresh reply: the kind of protocol, the kind of data, the
  // log's offset, too far or negative, and its length, one byte short of 512.
  for (const auto& [offset, value] : {std::pair{8, 2}, {12, 1}, {24, 41}, {24, -8}, {28, 511}}) {
    disk.nvme = NvmeReply(300);
    Put(disk.nvme, offset, value);
    EXPECT_FALSE(ReadNvmeHealthLog(disk.Control(), log)) << offset;
    EXPECT_TRUE(last_line.starts_with("NVMe health response invalid: "));
  }
  // One byte less than the 48 that come before the log, so not even the fields checked above are
  // complete.
  disk.nvme.resize(47);
  EXPECT_FALSE(ReadNvmeHealthLog(disk.Control(), log));
  EXPECT_EQ(last_line, "NVMe health query failed: error=0, returned=47");
}

TEST_F(DiskHealth, AtaGivesKnownAttributesAndTheFirstPlausibleTemperature) {
  // The first 194 entry has nothing in its low 16 bits and is passed over, 190 supplies 45, and
  // the later 42 is ignored. Attribute 231 gives no metric. A raw value has six bytes, so the 0xFF
  // above them is dropped from attribute 5, leaving 0x1p40 + 2.
  disk.ata = AtaReply(5, {{194, 33 << 16}, {190, 45 << 16}, {194, 42}, {9, 10}, {231, 7}, {5, 0xFF'0100'0000'0002}});
  const auto reading = ReadAtaSmart(disk.Control(), log);
  ASSERT_TRUE(reading);
  DecodeAtaSmartAttributes(*reading, metrics, log);
  EXPECT_EQ(ValuesOf(extras), (MetricValues{{"storage.health.smart_threshold_exceeded", 1},
                                            {"storage.temperature.composite_c", 45},
                                            {"storage.smart.power_on_seconds", 36'000},
                                            {"storage.smart.reallocated_sectors", 0x1p40 + 2}}));
}

TEST_F(DiskHealth, AtaPageWithAWrongChecksumOrNoAttributesIsRejected) {
  disk.ata = AtaReply(0, {{9, 10}});
  // Changed after the checksum was worked out, so the page no longer adds up.
  disk.ata[400] = std::byte{1};
  EXPECT_FALSE(ReadAtaSmart(disk.Control(), log));
  disk.ata = AtaReply(0, {});
  EXPECT_FALSE(ReadAtaSmart(disk.Control(), log));
  EXPECT_EQ(last_line, "ATA SMART predict-failure payload is not a valid SMART page");
}

TEST_F(DiskHealth, CountsAndOffsetsAreBelievedOnlyAsFarAsTheReplyGoes) {
  // The limits themselves count as valid: -40 and 150 stay, -41 and 151 go.
  disk.temperatures = TemperatureReply({{0, -41}, {1, -40}, {2, 150}, {3, 151}});
  // Claims 60,000 entries where four were sent, so reading has to stop at the end of the reply.
  Put<std::uint16_t>(disk.temperatures, 12, 60'000);
  const auto temperatures = ReadStorageTemperatures(disk.Control());
  ASSERT_EQ(temperatures->size(), 2u);
  EXPECT_EQ(temperatures->front().celsius, -40);
  EXPECT_EQ(temperatures->back().index, 2);

  // In order, the offsets of vendor, product, revision and serial, then the bus type. The product
  // lies past the end, 0 means no revision, and the serial's text is cut off by the end of the
  // reply without a terminator, so all three come back empty.
  Put(disk.descriptor, 12, std::array{40, 4000, 0, 48, 17});
  Put(disk.descriptor, 40, std::to_array(" Acme \t"));
  Put(disk.descriptor, 48, std::array{'c', 'u', 't'});
  const StorageDescriptor descriptor = QueryStorageDescriptor(disk.Control());
  EXPECT_EQ(descriptor.vendor, "Acme");
  EXPECT_EQ(descriptor.product + descriptor.revision + descriptor.serial, "");
  EXPECT_EQ(descriptor.busType, 17);

  // 32 bytes hold the 8-byte header and one extent of 24, but the count says two. The whole answer
  // is dropped, unlike the temperatures above, where the entries that fit are kept.
  disk.extents.resize(32);
  Put(disk.extents, 0, 2);
  EXPECT_TRUE(QueryVolumeExtentDisks(disk.Control()).empty());
}

}  // namespace
}  // namespace zorv::providers
