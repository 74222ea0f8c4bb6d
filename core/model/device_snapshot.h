// One device as one sampling pass saw it: a head that every kind has, and a section for each kind.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/model/reading.h"
#include "core/model/series_key.h"

namespace zorv::core {

struct StorageDetails {
  UnsignedReading readBytesTotal, writeBytesTotal;  // since boot
  MetricReading averageResponseTimeMs;
  UnsignedReading formattedCapacityBytes;
  FlagReading isSystemDisk;
  TextReading mediaType;

  // Reserved; no Windows producer fills them.
  FlagReading storageExtraFlag;
  MetricReading storageExtraReading;
  TextReading storageExtraText;
};

struct NetworkDetails {
  UnsignedReading rxBytesTotal, txBytesTotal;
  TextReading interfaceName, connectionType, hardwareAddress, ipv4Address, ipv6Address;
  FlagReading isPrimary;    // carries the default route
  TextReading networkName;  // Wi-Fi only, like the next two
  MetricReading signalStrengthPct;
  UnsignedReading channelFrequencyHz;
  UnsignedReading transmitLinkBitsPerSecond;

  // Reserved; no Windows producer fills them.
  UnsignedReading linkBitsPerSecond;
  MetricReading networkExtraReading;
  TextReading networkExtraText;
};

struct GpuDetails {
  UnsignedReading clockHz, maximumClockHz;
  MetricReading powerDrawW, powerLimitW;
  UnsignedReading memoryClockHz, maximumMemoryClockHz;
  MetricReading videoEncodePct, videoDecodePct, temperatureC;
  TextReading graphicsApi, openGlVersion, vulkanVersion, linkDescription, busLocation, driverVersion;
};

struct GpuEngineReading {
  SeriesKey series;
  std::string engineName;
  std::uint32_t engineIndex = 0;
  std::string label;
  MetricReading utilization;
};

struct DeviceSnapshot {
  SeriesKey series;
  std::string name;
  std::string description;
  MetricReading utilizationPct;
  MetricReading activityPct;          // NPU only
  MetricReading readRate, writeRate;  // bytes per second; received and sent for a network adapter
  UnsignedReading capacityBytes, usedBytes;
  UnsignedReading dedicatedMemoryBytes, sharedMemoryBytes;  // in use
  StorageDetails storage;
  NetworkDetails networkDetails;
  GpuDetails gpu;
  MetricReading npuPowerW, npuIntervalEnergyJ;
  FlagReading extraFlag;  // reserved
  std::vector<GpuEngineReading> engines;
};

inline std::uint64_t CountDevicesOfKind(std::span<const DeviceSnapshot> devices, DeviceKind kind) {
  return std::ranges::count(devices, kind, [](const DeviceSnapshot& device) { return device.series.kind; });
}

}  // namespace zorv::core
