/*
 * Asks an NVMe disk for its health log through the storage property query and converts the record
 * into metrics. ReadNvmeHealthLog checks that the reply describes the right protocol, log type and
 * length before it hands out a record. DecodeNvmeHealthLog trusts that layout and only filters
 * values: implausible temperatures and spare percentages above 100 are left out. Counters go
 * through one table, so they share the same conversion and scaling.
 */
#include "providers/windows/hardware/storage/nvme_health.h"

#include <cstddef>
#include <cstring>
#include <numeric>
#include <span>
#include <string>

#include "core/model/byte_reader.h"
#include "core/model/printf.h"
#include "platform/abi/storage.h"
#include "providers/windows/hardware/storage/storage_queries.h"

namespace zorv::providers {
namespace {

namespace storage = platform::storage;
using Record = NvmeHealthRecord;
using Unit = core::HardwareMetricUnit;

constexpr std::string_view kSourceName = "NVMe SMART / Health Information Log";
// NVMe counts data in thousands of 512-byte blocks, so a counter of 3 stands for 1,536,000 bytes.
constexpr double kBytesPerDataUnit = 512'000;
constexpr double kSecondsPerMinute = 60;

// Each row pairs a record field with its metric and a factor to the metric's unit. The member
// pointer lets one loop read them all, so a further counter needs only a row.
constexpr struct {
  Record::Counter Record::* field;
  StorageMetric metric;
  double scale = 1;
} kCounters[] = {
    {&Record::dataUnitsRead, SmartTotal("storage.smart.data_read_bytes", "Data Read", Unit::kBytes), kBytesPerDataUnit},
    {&Record::dataUnitsWritten, SmartTotal("storage.smart.data_written_bytes", "Data Written", Unit::kBytes),
     kBytesPerDataUnit},
    {&Record::hostReadCommands, SmartTotal("storage.smart.host_read_commands", "Host Read Commands")},
    {&Record::hostWriteCommands, SmartTotal("storage.smart.host_write_commands", "Host Write Commands")},
    {&Record::controllerBusyMinutes,
     SmartTotal("storage.smart.controller_busy_seconds", "Controller Busy Time", Unit::kSeconds), kSecondsPerMinute},
    {&Record::powerCycles, kDiskPowerCycles},
    {&Record::powerOnHours, kDiskPowerOnTime, kDiskSecondsPerHour},
    {&Record::unsafeShutdowns, SmartTotal("storage.smart.unsafe_shutdowns", "Unsafe Shutdowns")},
    {&Record::mediaErrors, SmartTotal("storage.smart.media_errors", "Media and Data Errors")},
    {&Record::errorLogEntries, SmartTotal("storage.smart.error_log_entries", "Error Log Entries")},
};

// Large numbers lose their low digits, but never overflow.
double LittleEndianAsDouble(std::span<const std::uint8_t> bytes) {
  // Walks from the last byte, the most significant, to the first. The bytes 0x2C 0x01 give 1 and
  // then 1 * 256 + 44 = 300.
  return std::accumulate(bytes.rbegin(), bytes.rend(), 0.0,
                         [](double high, std::uint8_t low) { return high * 256 + low; });
}

bool IsPercentage(std::uint8_t value) { return value <= 100; }

// For the log line only; the metric is omitted where this says "unavailable".
std::string DescribeSpare(std::uint8_t value) { return IsPercentage(value) ? std::to_string(value) : "unavailable"; }

// A sensor that the disk does not have reads 0.
void AddKelvin(const StorageMetricWriter& metrics, std::uint16_t index, double kelvin) {
  constexpr double kColdest = 200, kHottest = 500, kFreezingPoint = 273.15;
  // The lower bound also drops the 0 of an absent sensor, which would otherwise be published as
  // -273.15 degrees.
  if (kelvin < kColdest || kelvin > kHottest) return;
  metrics.AddTemperature(index, "Composite Temperature", kSourceName, kelvin - kFreezingPoint);
}

}  // namespace

std::optional<NvmeHealthRecord> ReadNvmeHealthLog(const platform::DeviceControl& disk, const StorageLog& log) {
  // The offset counts from the start of the protocol data, not of the query, so this asks for the
  // log right behind that struct.
  constexpr storage::ProtocolQuery kQuery{.data = {.protocolType = storage::kProtocolNvme,
                                                   .dataType = storage::kNvmeDataTypeLogPage,
                                                   .requestValue = storage::kNvmeHealthLogPage,
                                                   .dataOffset = sizeof(storage::ProtocolData),
                                                   .dataLength = sizeof(Record)}};
  constexpr std::size_t kProtocolDataAt = offsetof(storage::ProtocolQuery, data);

  // The driver wants the query to have room for the log as well.
  std::array<std::byte, kStoragePropertyBufferSize> query{};
  // The rest of the buffer stays zero. The whole buffer is sent, not just the struct's size.
  std::memcpy(query.data(), &kQuery, sizeof(kQuery));
  const auto [reply, error] = AskStorageDevice(disk, storage::kIoctlQueryProperty, query.size(), query);
  const auto data = core::ReadAt<storage::ProtocolData>(reply, kProtocolDataAt);
  if (!data) {
    log("NVMe health query failed: error=" + std::to_string(error) + ", returned=" + std::to_string(reply.size()));
    return std::nullopt;
  }

  // The log is located by the offset in the reply, which need not equal the requested one. Like
  // the request's, it is relative to the protocol data.
  const auto record = core::ReadAt<Record>(reply, kProtocolDataAt + data->dataOffset);
  // A record that could be read is not enough: the reply must also name the NVMe protocol and the
  // log page type, and claim at least a full record.
  if (!record || data->protocolType != storage::kProtocolNvme || data->dataType != storage::kNvmeDataTypeLogPage ||
      data->dataLength < sizeof(Record)) {
    log(core::Printf("NVMe health response invalid: protocol=%u, type=%u, length=%u, offset=%u, returned=%u",
                     data->protocolType, data->dataType, data->dataLength, data->dataOffset,
                     static_cast<unsigned>(reply.size())));
    return std::nullopt;
  }
  log("NVMe health query succeeded");
  return record;
}

void DecodeNvmeHealthLog(const NvmeHealthRecord& record, const StorageMetricWriter& metrics, const StorageLog& log) {
  const double composite_kelvin = LittleEndianAsDouble(record.compositeKelvin);
  log(core::Printf(
      "NVMe SMART decoded: critical=%d, temperatureK=%.0f, spare=%s, spareThreshold=%s, used=%d, powerOnHours=%f, "
      "mediaErrors=%f",
      record.criticalWarning, composite_kelvin, DescribeSpare(record.availableSpare).c_str(),
      DescribeSpare(record.availableSpareThreshold).c_str(), record.percentageUsed,
      LittleEndianAsDouble(record.powerOnHours), LittleEndianAsDouble(record.mediaErrors)));

  const auto add = [&](const StorageMetric& metric, double value) { metrics.Add(metric, kSourceName, value); };
  // Index 0 is reserved for the composite value; the separate sensors are numbered from 1.
  AddKelvin(metrics, 0, composite_kelvin);
  add(kDiskCriticalWarning, record.criticalWarning);
  // An impossible percentage is left out rather than clamped, so it cannot pass for a real 100.
  if (IsPercentage(record.availableSpare)) {
    add(SmartPercentage("storage.health.available_spare_pct", "Available Spare"), record.availableSpare);
  }
  if (IsPercentage(record.availableSpareThreshold)) {
    add(SmartPercentage("storage.health.available_spare_threshold_pct", "Available Spare Threshold"),
        record.availableSpareThreshold);
  }
  add(kDiskLifeUsed, record.percentageUsed);  // past 100 once the disk outlives its rating
  // Widened to double before scaling, so large counters lose precision instead of overflowing.
  for (const auto& [field, metric, scale] : kCounters) add(metric, LittleEndianAsDouble(record.*field) * scale);
  // The record counts minutes and the metric seconds, so 5 becomes 300.
  add(SmartTotal("storage.smart.warning_temperature_seconds", "Warning Temperature Time", Unit::kSeconds),
      record.warningTemperatureMinutes * kSecondsPerMinute);
  add(SmartTotal("storage.smart.critical_temperature_seconds", "Critical Temperature Time", Unit::kSeconds),
      record.criticalTemperatureMinutes * kSecondsPerMinute);
  std::uint16_t sensor = 0;
  // The number advances for absent sensors too, so the second sensor keeps index 2 even when the
  // first reads 0.
  for (const std::uint16_t kelvin : record.sensorKelvin) AddKelvin(metrics, ++sensor, kelvin);
}

}  // namespace zorv::providers
