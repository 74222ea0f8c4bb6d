// The SMART / Health Information log of an NVMe disk. Includes no Windows header.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "platform/device_control.h"
#include "providers/windows/hardware/storage/storage_metrics.h"
#include "providers/windows/hardware/storage/storage_system.h"

namespace zorv::providers {

// Laid out as the log page is.
struct NvmeHealthRecord {
  using Counter = std::array<std::uint8_t, 16>;  // little-endian

  std::uint8_t criticalWarning;
  std::array<std::uint8_t, 2> compositeKelvin;
  std::uint8_t availableSpare, availableSpareThreshold, percentageUsed;
  std::uint8_t unread6[26];
  Counter dataUnitsRead, dataUnitsWritten, hostReadCommands, hostWriteCommands, controllerBusyMinutes;
  Counter powerCycles, powerOnHours, unsafeShutdowns, mediaErrors, errorLogEntries;
  std::uint32_t warningTemperatureMinutes, criticalTemperatureMinutes;
  std::array<std::uint16_t, 8> sensorKelvin;
  std::uint8_t unread216[296];
};
static_assert(sizeof(NvmeHealthRecord) == 512 && offsetof(NvmeHealthRecord, dataUnitsRead) == 32 &&
              offsetof(NvmeHealthRecord, sensorKelvin) == 200);

// Nothing for a disk of another kind.
std::optional<NvmeHealthRecord> ReadNvmeHealthLog(const platform::DeviceControl& disk, const StorageLog& log);
void DecodeNvmeHealthLog(const NvmeHealthRecord& record, const StorageMetricWriter& metrics, const StorageLog& log);

}  // namespace zorv::providers
