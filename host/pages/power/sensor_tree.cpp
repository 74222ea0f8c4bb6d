/*
 * Turns a telemetry frame into a map from device id to the children and metric groups of that
 * device. ShownDevices indexes the devices worth showing first, because the later steps look up
 * parents through it. BuildSensorTree then files each shown device under its parent and each shown
 * metric under its device, or under the processor package when the device is part of one, and
 * sorts every entry at the end. The tree holds pointers and views into the frame, so the frame
 * must stay alive and unchanged while the tree is in use.
 */
#include "host/pages/power/sensor_tree.h"

#include <algorithm>
#include <string>

#include "core/model/lowercase.h"

namespace zorv::host {
namespace {

using core::HardwareMetricGroup;
using Device = core::HardwareDeviceDescriptor;
using Metric = core::HardwareMetricDescriptor;
using enum core::HardwareDeviceClass;

// Sibling devices are ordered by their position in this list; a class that is absent from it ranks
// after all of these.
constexpr core::HardwareDeviceClass kClassOrder[] = {kSystem,  kCpuPackage,    kCpuCore, kCpuCluster, kLogicalProcessor,
                                                     kStorage, kStorageVolume, kGpu,     kNpu,        kMemory,
                                                     kSensors, kBattery,       kNetwork};

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != text.npos; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string NormalizeSensorText(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n";
  // On blank text this search gives npos, which min turns into the full size. The search on the
  // next line then also gives npos, and adding one wraps it to 0, so the result is empty.
  text.remove_prefix(std::min(text.size(), text.find_first_not_of(kBlanks)));
  return core::LowercaseString(std::string(text.substr(0, text.find_last_not_of(kBlanks) + 1)));
}

// Expects lowercase text, as NormalizeSensorText returns it, since "A" to "F" fail here. Text
// whose length differs from the shape after the braces are gone is never equal to it.
bool IsGuid(std::string_view text) {
  constexpr std::string_view kShape = "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx";
  if (text.starts_with('{') && text.ends_with('}')) text = text.substr(1, text.size() - 2);
  return std::ranges::equal(
      text, kShape, [](char c, char shape) { return shape == '-' ? c == '-' : IsDigit(c) || (c >= 'a' && c <= 'f'); });
}

// What drivers call a channel when they have no name for it.
bool IsPlaceholderSensorName(std::string_view name) {
  const std::string text = NormalizeSensorText(name);
  return text == "microsoft ppm" || text == "guid" || IsGuid(text);
}

bool HasGuidSegment(std::string_view id) { return Contains(id, ":guid:"); }
bool IsShown(const Device& device) { return !HasGuidSegment(device.id) && !IsPlaceholderSensorName(device.name); }

bool IsPartOfProcessor(const Device& device) {
  return device.deviceClass == kCpuCluster || device.deviceClass == kCpuCore || device.deviceClass == kLogicalProcessor;
}

bool IsClockLimitMetric(const Metric& metric) {
  const std::string caption = NormalizeSensorText(metric.caption);
  const std::string_view id = metric.key.metricId;
  return Contains(caption, "base clock") || Contains(caption, "maximum clock") || Contains(id, ".base_hz") ||
         Contains(id, ".maximum_hz") || Contains(id, "_maximum_hz");
}

// Windows answers that call with the nominal clock, however fast the core is really running.
bool IsNominalCoreClock(const Metric& metric) {
  return metric.key.metricId.starts_with("cpu.logical.") && metric.key.metricId.ends_with(".frequency.reported_hz") &&
         Contains(metric.sourceName, "CallNtPowerInformation ProcessorInformation CurrentMhz");
}

// Applies to a metric of any group, while the clock limit test in IsShown looks at kClocks only.
bool IsCoreBaseClockMetric(const Metric& metric, const Device& device) {
  return IsPartOfProcessor(device) && (Contains(metric.key.metricId, "base_hz") || metric.caption == "Base clock");
}

bool IsShown(const Metric& metric) {
  if (metric.group == HardwareMetricGroup::kClocks && (IsClockLimitMetric(metric) || IsNominalCoreClock(metric)))
    return false;
  return metric.group != HardwareMetricGroup::kLevels && !HasGuidSegment(metric.key.deviceId) &&
         !IsPlaceholderSensorName(metric.caption);
}

class ShownDevices {
 public:
  explicit ShownDevices(const core::HardwareTelemetryFrame& frame) {
    for (const Device& device : frame.devices) {
      // The key is a view of the device's own id, and a later device with the same id replaces an
      // earlier one.
      if (IsShown(device)) by_id_[device.id] = &device;
    }
  }

  const Device* Find(std::string_view id) const {
    const auto found = by_id_.find(id);
    return found == by_id_.end() ? nullptr : found->second;
  }
  // Null also when the parent is hidden or is the device itself; BuildSensorTree then puts the
  // device under the system.
  const Device* ParentOf(const Device& device) const {
    return device.parentId && *device.parentId != device.id ? Find(*device.parentId) : nullptr;
  }
  const Device* FindCpuPackageAncestor(const Device& device) const {
    const Device* ancestor = IsPartOfProcessor(device) ? ParentOf(device) : nullptr;
    // Parent links may form a cycle, so the walk gives up after as many steps as there are shown
    // devices.
    for (std::size_t steps = 0; ancestor && steps < by_id_.size(); ++steps, ancestor = ParentOf(*ancestor)) {
      if (ancestor->deviceClass == kCpuPackage) return ancestor;
    }
    return nullptr;
  }

 private:
  std::map<std::string_view, const Device*> by_id_;
};

auto DeviceClassRank(const Device* device) { return std::ranges::find(kClassOrder, device->deviceClass); }

// The frame lists both by id, so a stable sort leaves that as the tie-break.
void Sort(SensorDevice& device) {
  std::ranges::stable_sort(device.children, [](const Device* a, const Device* b) {
    return DeviceClassRank(a) != DeviceClassRank(b) ? DeviceClassRank(a) < DeviceClassRank(b)
                                                    : NaturalTextLess(a->name, b->name);
  });
  for (auto& [rank, group] : device.groups) {
    // The lesser key is sorted first: the second sort is stable, so metrics with equal captions
    // stay in metricId order.
    std::ranges::stable_sort(group.metrics, {},
                             [](const Metric* metric) -> std::string_view { return metric->key.metricId; });
    std::ranges::stable_sort(group.metrics, NaturalTextLess, &Metric::caption);
  }
}

// Takes the run of digits at the start of `text`, and returns it without its leading zeros.
std::string_view TakeNumber(std::string_view& text) {
  std::string_view number = text.substr(0, std::ranges::find_if_not(text, IsDigit) - text.begin());
  text.remove_prefix(number.size());
  // "007" becomes "7", and "000" becomes empty, which makes zero shorter than any other number.
  number.remove_prefix(std::min(number.size(), number.find_first_not_of('0')));
  return number;
}

}  // namespace

SensorTree BuildSensorTree(const core::HardwareTelemetryFrame& frame) {
  const ShownDevices shown(frame);
  SensorTree tree;
  for (const Device& device : frame.devices) {
    // Parts of a package are not listed as children, since their metrics are folded into the
    // package below.
    if (!shown.Find(device.id) || device.id == core::kSystemDeviceId || shown.FindCpuPackageAncestor(device)) continue;
    const Device* parent = shown.ParentOf(device);
    tree[parent ? std::string_view(parent->id) : core::kSystemDeviceId].children.push_back(&device);
  }
  for (const Metric& metric : frame.metricDescriptors) {
    const Device* device = shown.Find(metric.key.deviceId);
    // `device` may be null here: the metric is kept and stays under its own device id.
    if (!IsShown(metric) || (device && IsCoreBaseClockMetric(metric, *device))) continue;
    const Device* package = device ? shown.FindCpuPackageAncestor(*device) : nullptr;
    auto& groups = tree[package ? package->id : metric.key.deviceId].groups;
    // Groups without a name share one rank, so their entry keeps the code of the first such
    // metric.
    groups.try_emplace(SensorGroupRank(metric.group), SensorGroup{metric.group})
        .first->second.metrics.push_back(&metric);
  }
  for (auto& [id, device] : tree) Sort(device);
  return tree;
}

int SensorGroupRank(HardwareMetricGroup group) {
  constexpr int kLastNamed = static_cast<int>(HardwareMetricGroup::kThroughput);
  const int code = static_cast<int>(group);
  // Code 1 gives rank 0, and kLastNamed gives kLastNamed - 1; 0 and codes above kLastNamed give
  // kLastNamed.
  return code >= 1 && code <= kLastNamed ? code - 1 : kLastNamed;
}

bool NaturalTextLess(std::string_view a, std::string_view b) {
  // Taken before the loop uses up both texts: "cpu 7" and "cpu 07" match piece by piece, and then
  // the shorter one goes first.
  const bool shorter = a.size() < b.size();
  while (!a.empty() && !b.empty()) {
    if (IsDigit(a.front()) && IsDigit(b.front())) {
      const std::string_view x = TakeNumber(a), y = TakeNumber(b);
      // Without leading zeros, more digits mean a larger number, so nothing is converted and
      // nothing can overflow. For "core 09" and "core 10", "9" is shorter than "10" and goes
      // first.
      if (x != y) return x.size() != y.size() ? x.size() < y.size() : x < y;
      continue;
    }
    // As signed values, bytes outside ASCII are negative and sort before the ASCII characters.
    const auto x = static_cast<signed char>(core::LowercaseAscii(a.front()));
    const auto y = static_cast<signed char>(core::LowercaseAscii(b.front()));
    if (x != y) return x < y;
    a.remove_prefix(1);
    b.remove_prefix(1);
  }
  return a.empty() && b.empty() ? shorter : a.empty();
}

}  // namespace zorv::host
