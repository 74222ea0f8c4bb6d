// Questions to an open disk or volume, and the checked reading of its answers. Includes no Windows header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/device_control.h"

namespace zorv::providers {

inline constexpr std::size_t kStoragePropertyBufferSize = 4096;

struct StorageAnswer {
  std::vector<std::byte> bytes;  // only those that came back; none after a failure
  std::uint32_t error = 0;
};

StorageAnswer AskStorageDevice(const platform::DeviceControl& device, std::uint32_t code, std::size_t buffer_size,
                               core::ByteSpan input = {});

// Nothing for a device that is no disk.
std::optional<std::uint32_t> QueryDiskNumber(const platform::DeviceControl& device);
std::optional<std::uint64_t> QueryDiskCapacity(const platform::DeviceControl& disk);

// Trimmed texts, each empty when the disk does not give it.
struct StorageDescriptor {
  std::string vendor, product, revision, serial;
  std::int32_t busType = 0;
};
StorageDescriptor QueryStorageDescriptor(const platform::DeviceControl& disk);

struct StorageTemperature {
  std::uint16_t index = 0;  // 0 for the disk as a whole
  std::int16_t celsius = 0;
};
// The plausible ones; nothing when the query failed.
std::optional<std::vector<StorageTemperature>> ReadStorageTemperatures(const platform::DeviceControl& disk);

// The disk under each extent of a volume, in order; empty unless all are known.
std::vector<std::uint32_t> QueryVolumeExtentDisks(const platform::DeviceControl& volume);

std::string TrimAsciiWhitespace(std::string_view text);

}  // namespace zorv::providers
