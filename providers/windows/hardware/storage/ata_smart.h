// The SMART attributes of an ATA disk, which Windows hands out with its failure prediction.
// Includes no Windows header.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/device_control.h"
#include "providers/windows/hardware/storage/storage_metrics.h"
#include "providers/windows/hardware/storage/storage_system.h"

namespace zorv::providers {

struct AtaSmartAttribute {
  std::uint8_t id = 0;
  std::uint64_t raw = 0;  // 48 bits
};

struct AtaSmartReading {
  bool predictFailure = false;
  std::vector<AtaSmartAttribute> attributes;  // in the page's order
};

// Nothing for a page with a wrong checksum or without attributes.
std::optional<AtaSmartReading> ReadAtaSmart(const platform::DeviceControl& disk, const StorageLog& log);
void DecodeAtaSmartAttributes(const AtaSmartReading& reading, const StorageMetricWriter& metrics,
                              const StorageLog& log);

}  // namespace zorv::providers
