/*
 * Reads a disk's SMART page through the failure-prediction request and turns it into storage
 * metrics. ReadAtaSmart checks the page and splits it into attributes; DecodeAtaSmartAttributes
 * then takes that reading and writes the threshold flag, the attributes found in the table and at
 * most one temperature. The two steps share only the reading, so a disk whose page is refused
 * never reaches the decoder with partial data.
 */
#include "providers/windows/hardware/storage/ata_smart.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>
#include <string>

#include "core/model/byte_reader.h"
#include "platform/abi/storage.h"
#include "providers/windows/hardware/storage/storage_queries.h"

namespace zorv::providers {
namespace {

constexpr std::string_view kSourceName = "ATA SMART READ DATA attributes";

using SmartPage = std::array<std::uint8_t, 512>;

struct PredictFailureReply {
  std::uint32_t predictFailure;
  SmartPage page;
};
// The struct is laid over the raw reply, 4 bytes of flag and then 512 of page, so padding would
// shift every attribute.
static_assert(sizeof(PredictFailureReply) == 516);

struct KnownAttribute {
  std::uint8_t id;
  StorageMetric metric;
  double scale = 1;
};

// Ids missing here are tried as a temperature and otherwise dropped. Adding 190 or 194 would keep
// them from reaching that temperature branch.
constexpr KnownAttribute kKnownAttributes[] = {
    {5, SmartTotal("storage.smart.reallocated_sectors", "Reallocated Sectors")},
    {9, kDiskPowerOnTime, kDiskSecondsPerHour},
    {12, kDiskPowerCycles},
    {171, SmartTotal("storage.smart.program_failures", "Program Failures")},
    {172, SmartTotal("storage.smart.erase_failures", "Erase Failures")},
    {174, SmartTotal("storage.smart.unexpected_power_losses", "Unexpected Power Losses")},
    {181, SmartTotal("storage.smart.program_failures_total", "Program Failures (Total)")},
    {182, SmartTotal("storage.smart.erase_failures_total", "Erase Failures (Total)")},
    {183, SmartTotal("storage.smart.sata_downshifts", "SATA Downshifts")},
    {184, SmartTotal("storage.smart.end_to_end_errors", "End-to-End Errors")},
    {187, SmartTotal("storage.smart.reported_uncorrectable_errors", "Reported Uncorrectable Errors")},
    {188, SmartTotal("storage.smart.command_timeouts", "Command Timeouts")},
    {189, SmartTotal("storage.smart.high_fly_writes", "High Fly Writes")},
    {196, SmartTotal("storage.smart.reallocation_events", "Reallocation Events")},
    {197, SmartTotal("storage.smart.pending_sectors", "Pending Sectors")},
    {198, SmartTotal("storage.smart.offline_uncorrectable_sectors", "Offline Uncorrectable Sectors")},
    {199, SmartTotal("storage.smart.interface_crc_errors", "Interface CRC Errors")},
};

const KnownAttribute* LookupAtaSmartAttribute(std::uint8_t id) {
  const auto* found = std::ranges::find(kKnownAttributes, id, &KnownAttribute::id);
  return found == std::end(kKnownAttributes) ? nullptr : found;
}

// The bytes of the whole page, checksum included, must add up to a multiple of 256. A page of
// zeros passes too, but it yields no attributes and is refused by ReadAtaSmart.
bool SmartPageChecksumValid(const SmartPage& page) { return std::accumulate(page.begin(), page.end(), 0) % 256 == 0; }

std::vector<AtaSmartAttribute> ParseAtaSmartPage(const SmartPage& page) {
  constexpr std::size_t kFirstSlot = 2, kSlots = 30, kSlotSize = 12, kRawOffset = 5, kRawSize = 6;
  std::vector<AtaSmartAttribute> attributes;
  if (!SmartPageChecksumValid(page)) return attributes;
  for (std::size_t i = 0; i < kSlots; ++i) {
    // Slots start at byte 2 and take 12 bytes each, so the last of the 30 covers bytes 350 to 361
    // and stays inside the page.
    const std::uint8_t* slot = &page[kFirstSlot + i * kSlotSize];
    AtaSmartAttribute attribute{.id = slot[0]};
    // Fills the low six bytes of a zeroed 64-bit value, which relies on a little-endian host; the
    // upper two bytes stay zero.
    std::memcpy(&attribute.raw, slot + kRawOffset, kRawSize);
    // Id 0 marks an unused slot. Later slots may still be in use, so the loop goes on.
    if (attribute.id != 0) attributes.push_back(attribute);
  }
  return attributes;
}

std::optional<int> TemperatureOf(const AtaSmartAttribute& attribute) {
  constexpr std::uint8_t kAirflowTemperature = 190, kDriveTemperature = 194;
  const auto plausible = [](int celsius) { return celsius >= 1 && celsius <= 150; };
  // Only these bytes are tried, as the rest of the raw value may hold other data. For id 190 a raw
  // value of 0x280000 has a low byte of 0, which is implausible, so the third byte gives 40
  // degrees. Id 194 has no such fallback.
  const int low_byte = attribute.raw & 0xFF, third_byte = (attribute.raw >> 16) & 0xFF;
  if (attribute.id != kAirflowTemperature && attribute.id != kDriveTemperature) return std::nullopt;
  if (plausible(low_byte)) return low_byte;
  if (attribute.id == kAirflowTemperature && plausible(third_byte)) return third_byte;
  return std::nullopt;
}

}  // namespace

std::optional<AtaSmartReading> ReadAtaSmart(const platform::DeviceControl& disk, const StorageLog& log) {
  const auto [bytes, error] =
      AskStorageDevice(disk, platform::storage::kIoctlPredictFailure, sizeof(PredictFailureReply));
  const auto reply = core::ReadAt<PredictFailureReply>(bytes, 0);
  if (!reply) {
    log("ATA SMART predict-failure query failed: error=" + std::to_string(error) +
        ", returned=" + std::to_string(bytes.size()));
    return std::nullopt;
  }
  AtaSmartReading reading{reply->predictFailure != 0, ParseAtaSmartPage(reply->page)};
  if (reading.attributes.empty()) {
    log("ATA SMART predict-failure payload is not a valid SMART page");
    return std::nullopt;
  }
  return reading;
}

void DecodeAtaSmartAttributes(const AtaSmartReading& reading, const StorageMetricWriter& metrics,
                              const StorageLog& log) {
  log("ATA SMART decoded: predictFailure=" + std::to_string(reading.predictFailure) +
      ", attributes=" + std::to_string(reading.attributes.size()));
  metrics.Add(SmartFlag("storage.health.smart_threshold_exceeded", "SMART Threshold Exceeded"), kSourceName,
              reading.predictFailure);

  bool has_temperature = false;
  for (const AtaSmartAttribute& attribute : reading.attributes) {
    if (const KnownAttribute* known = LookupAtaSmartAttribute(attribute.id)) {
      // The scale converts to the metric's unit, such as hours to seconds for attribute 9.
      metrics.Add(known->metric, kSourceName, static_cast<double>(attribute.raw) * known->scale);
    } else if (const std::optional<int> celsius = TemperatureOf(attribute); celsius && !has_temperature) {
      metrics.AddTemperature(0, "Drive Temperature", kSourceName, *celsius);
      has_temperature = true;
    }
  }
}

}  // namespace zorv::providers
