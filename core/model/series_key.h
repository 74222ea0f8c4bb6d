// The identity of a device row, and of the graph series that follows it.
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace zorv::core {

enum class DeviceKind {
  kCpu = 0,
  kMemory = 1,
  kStorage = 2,
  kNetwork = 3,
  kGpu = 4,
  kNpu = 5,
  kOther = 6,
  kEnergy = 7,
  kThermal = 8,
};

constexpr std::string_view MetricCategoryName(DeviceKind kind) {
  constexpr std::array<std::string_view, 9> kNames = {"cpu", "memory", "disk",   "network", "gpu",
                                                      "npu", "other",  "energy", "thermals"};
  const auto index = static_cast<std::size_t>(kind);
  return index < kNames.size() ? kNames[index] : "other";
}

struct SeriesKey {
  DeviceKind kind = DeviceKind::kOther;
  std::string key;          // the producer's stable id of the device
  std::uint64_t index = 0;  // which appearance of that id: a device that comes back starts a new series

  auto operator<=>(const SeriesKey&) const = default;
};

using SeriesKeyLess = std::less<SeriesKey>;

}  // namespace zorv::core
