#include "core/telemetry/hardware_telemetry_frame.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>

namespace zorv::core {
namespace {

template <typename Row, typename Key, typename Projection>
const Row* FindSorted(const std::vector<Row>& rows, const Key& key, Projection key_of) {
  const auto row = std::ranges::lower_bound(rows, key, {}, key_of);
  return row != rows.end() && key_of(*row) == key ? &*row : nullptr;
}

template <typename Row>
const Row* FindByMetricKey(const std::vector<Row>& rows, std::string_view device_id, std::string_view metric_id) {
  using KeyView = std::pair<std::string_view, std::string_view>;
  return FindSorted(rows, KeyView(device_id, metric_id),
                    [](const Row& row) { return KeyView(row.key.deviceId, row.key.metricId); });
}

template <typename Row>
void MoveToEnd(std::vector<Row>& to, std::vector<Row>& from) {
  to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

bool IsVendorSource(SourceId source) {
  constexpr std::array<std::string_view, 3> kMarks = {"nvml", "adl", "vendor"};
  return std::ranges::any_of(kMarks, [&](std::string_view mark) { return source.View().find(mark) != mark.npos; });
}

bool IsPlainIdCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == ':' || c == '_';
}

}  // namespace

void HardwareTelemetryExtras::AddMetric(HardwareMetricDescriptor descriptor, const MetricReading& reading) {
  samples.push_back({descriptor.key, reading});
  metricDescriptors.push_back(std::move(descriptor));
}

void HardwareTelemetryExtras::Append(HardwareTelemetryExtras other) {
  MoveToEnd(devices, other.devices);
  MoveToEnd(metricDescriptors, other.metricDescriptors);
  MoveToEnd(samples, other.samples);
}

const HardwareDeviceDescriptor* HardwareTelemetryFrame::FindDevice(std::string_view id) const {
  return FindSorted(devices, id, [](const HardwareDeviceDescriptor& device) { return std::string_view(device.id); });
}

const HardwareMetricDescriptor* HardwareTelemetryFrame::FindMetricDescriptor(std::string_view device_id,
                                                                             std::string_view metric_id) const {
  return FindByMetricKey(metricDescriptors, device_id, metric_id);
}

const HardwareMetricSample* HardwareTelemetryFrame::FindMetric(std::string_view device_id,
                                                               std::string_view metric_id) const {
  return FindByMetricKey(samples, device_id, metric_id);
}

HardwareDeviceDescriptor MakeHardwareDeviceDescriptor(std::string id, HardwareDeviceClass device_class,
                                                      std::string name, std::string detail) {
  std::optional<std::string> parent_id;
  if (id != kSystemDeviceId) parent_id = kSystemDeviceId;
  return {std::move(id), std::move(parent_id), device_class, std::move(name), std::move(detail)};
}

HardwareMetricDescriptor MakeHardwareMetricDescriptor(MetricKey key, std::string caption, HardwareMetricGroup group,
                                                      HardwareMetricUnit unit, HardwareMetricValueKind value_kind,
                                                      std::string scope, const MetricReading& reading,
                                                      std::uint64_t update_interval_ns, bool tracks_statistics) {
  std::string source_name = key.metricId;
  return {.key = std::move(key),
          .caption = std::move(caption),
          .group = group,
          .unit = unit,
          .valueKind = value_kind,
          .vendorSource = IsVendorSource(reading.provenance.source),
          .scope = std::move(scope),
          .sourceId = reading.provenance.source,
          .sourceName = std::move(source_name),
          .updateIntervalNs = update_interval_ns != 0 ? update_interval_ns : reading.provenance.windowNs,
          .tracksStatistics = tracks_statistics};
}

void AddUsableTextAttribute(DeviceAttributes& attributes, std::string name, const TextReading& reading) {
  if (ReadingHasValue(reading)) attributes.insert_or_assign(std::move(name), *reading.value);
}

std::string MakeDeviceId(const SeriesKey& series) {
  switch (series.kind) {
    case DeviceKind::kCpu:
      return kCpuPackageDeviceId;
    case DeviceKind::kMemory:
      return kMemoryDeviceId;
    case DeviceKind::kEnergy:
    case DeviceKind::kThermal:
      return kSystemDeviceId;
    default:
      return std::string(DeviceIdWord(series.kind)) + ':' +
             (series.key.empty() ? "unknown" : PercentEncodeIdText(series.key));
  }
}

std::string_view DeviceIdWord(DeviceKind kind) {
  constexpr std::array<std::string_view, 9> kWords = {"cpu", "memory", "storage", "network", "gpu",
                                                      "npu", "device", "energy",  "thermal"};
  const auto index = static_cast<std::size_t>(kind);
  return index < kWords.size() ? kWords[index] : "device";
}

std::string PercentEncodeIdText(std::string_view text) {
  constexpr char kHexDigits[] = "0123456789ABCDEF";
  std::string encoded;
  encoded.reserve(text.size() * 3);
  for (const char c : text) {
    if (IsPlainIdCharacter(c)) {
      encoded += c;
    } else {
      const auto byte = static_cast<unsigned char>(c);
      encoded += {'%', kHexDigits[byte >> 4], kHexDigits[byte & 0xf]};
    }
  }
  return encoded;
}

std::string_view MetricGroupName(HardwareMetricGroup group) {
  constexpr std::array<std::string_view, 12> kNames = {"general", "voltages",    "temperatures", "powers",
                                                       "levels",  "utilization", "clocks",       "counters",
                                                       "speed",   "smart",       "memory",       "throughput"};
  const auto index = static_cast<std::size_t>(group);
  return index < kNames.size() ? kNames[index] : "general";
}

}  // namespace zorv::core
