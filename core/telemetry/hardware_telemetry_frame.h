// The catalogue of the machine's hardware and of the metrics measured on it in one pass, under stable text ids.
// Built on the sampling thread, and immutable from then on.
#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/reading.h"
#include "core/model/series_key.h"

namespace zorv::core {

inline constexpr char kSystemDeviceId[] = "system";
// What the system device is called until the platform gives it the computer's name.
inline constexpr char kUnnamedSystemDeviceName[] = "System";
inline constexpr char kCpuPackageDeviceId[] = "cpu:package:0";
inline constexpr char kMemoryDeviceId[] = "memory:system";
inline constexpr char kBatteryDeviceId[] = "battery:system";

enum class HardwareDeviceClass {
  kSystem = 0,
  kCpuPackage = 1,
  kCpuCluster = 2,
  kCpuCore = 3,
  kLogicalProcessor = 4,
  kMemory = 5,
  kGpu = 6,
  kNpu = 7,
  kStorage = 8,
  kStorageVolume = 9,
  kNetwork = 10,
  kBattery = 11,
  kSensors = 12,
  kOther = 13,
};

enum class HardwareMetricGroup {
  kGeneral = 0,
  kVoltages = 1,
  kTemperatures = 2,
  kPowers = 3,
  kLevels = 4,
  kUtilization = 5,
  kClocks = 6,
  kCounters = 7,
  kSpeed = 8,
  kSmart = 9,
  kMemory = 10,
  kThroughput = 11,
};

enum class HardwareMetricUnit {
  kNumber = 0,
  kPercent = 1,
  kVolts = 2,
  kCelsius = 3,
  kWatts = 4,
  kJoules = 5,
  kHertz = 6,
  kBytes = 7,
  kBytesPerSecond = 8,
  kBitsPerSecond = 9,
  kSeconds = 10,
  kMilliseconds = 11,
  kCount = 12,
  kRevolutionsPerMinute = 13,
  kTransfersPerSecond = 14,
};

enum class HardwareMetricValueKind { kInstantaneous = 0, kTotal = 1, kRate = 2, kLimit = 3, kFixed = 4 };

using DeviceAttributes = std::map<std::string, std::string, std::less<>>;

struct HardwareDeviceDescriptor {
  std::string id;
  std::optional<std::string> parentId;  // absent only for "system"
  HardwareDeviceClass deviceClass = HardwareDeviceClass::kOther;
  std::string name;
  std::string detail;
  DeviceAttributes attributes;

  bool operator==(const HardwareDeviceDescriptor&) const = default;
};

struct MetricKey {
  std::string deviceId;
  std::string metricId;  // dotted, ending in the unit: "battery.charge_pct"

  auto operator<=>(const MetricKey&) const = default;
};

using MetricKeyLess = std::less<MetricKey>;

struct HardwareMetricDescriptor {
  MetricKey key;
  std::string caption;
  HardwareMetricGroup group = HardwareMetricGroup::kGeneral;
  HardwareMetricUnit unit = HardwareMetricUnit::kNumber;
  HardwareMetricValueKind valueKind = HardwareMetricValueKind::kInstantaneous;
  bool vendorSource = false;
  std::string scope;  // what the value covers: "CPU package"
  SourceId sourceId;
  std::string sourceVersion;
  std::string sourceName;  // the source's own name for the value
  std::uint64_t updateIntervalNs = 0;
  bool tracksStatistics = false;

  bool operator==(const HardwareMetricDescriptor&) const = default;
};

struct HardwareMetricSample {
  MetricKey key;
  MetricReading reading;
  std::optional<double> minimum, maximum, mean;  // the frame builder's, across passes
  std::uint64_t observationCount = 0;
  std::uint64_t statisticsEpoch = 0;
};

// What one hardware provider adds to a pass. The lists need no order and may repeat keys.
struct HardwareTelemetryExtras {
  std::vector<HardwareDeviceDescriptor> devices;
  std::vector<HardwareMetricDescriptor> metricDescriptors;
  std::vector<HardwareMetricSample> samples;

  void AddMetric(HardwareMetricDescriptor descriptor, const MetricReading& reading);
  void Append(HardwareTelemetryExtras other);
};

struct HardwareTelemetryFrame {
  static constexpr int kVersion = 1;

  int version = kVersion;
  std::uint64_t snapshotSequence = 0;
  std::int64_t snapshotSteadyNs = 0;
  std::uint64_t catalogueGeneration = 0;                    // changes with the devices or the descriptors
  std::vector<HardwareDeviceDescriptor> devices;            // ascending by id
  std::vector<HardwareMetricDescriptor> metricDescriptors;  // ascending by key
  std::vector<HardwareMetricSample> samples;                // ascending by key

  const HardwareDeviceDescriptor* FindDevice(std::string_view id) const;
  const HardwareMetricDescriptor* FindMetricDescriptor(std::string_view device_id, std::string_view metric_id) const;
  const HardwareMetricSample* FindMetric(std::string_view device_id, std::string_view metric_id) const;
  const HardwareMetricSample* FindMetric(const MetricKey& key) const { return FindMetric(key.deviceId, key.metricId); }
};

// A child of "system", unless it is "system" itself.
HardwareDeviceDescriptor MakeHardwareDeviceDescriptor(std::string id, HardwareDeviceClass device_class,
                                                      std::string name, std::string detail);
// Takes the source, and the interval if none is given, from the reading's provenance.
HardwareMetricDescriptor MakeHardwareMetricDescriptor(MetricKey key, std::string caption, HardwareMetricGroup group,
                                                      HardwareMetricUnit unit, HardwareMetricValueKind value_kind,
                                                      std::string scope, const MetricReading& reading,
                                                      std::uint64_t update_interval_ns, bool tracks_statistics);
void AddUsableTextAttribute(DeviceAttributes& attributes, std::string name, const TextReading& reading);

std::string MakeDeviceId(const SeriesKey& series);
std::string_view DeviceIdWord(DeviceKind kind);
std::string PercentEncodeIdText(std::string_view text);
std::string_view MetricGroupName(HardwareMetricGroup group);

}  // namespace zorv::core
