// Sums up the memory modules that the firmware's SMBIOS table lists. Includes no Windows header.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/model/byte_reader.h"

namespace zorv::providers {

struct SmbiosMemorySummary {
  std::optional<std::uint64_t> speed;  // of the slowest module, in transfers per second
  std::uint64_t populatedSlots = 0, totalSlots = 0;
  std::string formFactor, memoryType;  // "Mixed" when the modules differ; empty when none has a name
};

// `firmware_table` is as GetSystemFirmwareTable gives it. What precedes a malformed structure stands.
SmbiosMemorySummary SummariseSmbiosMemory(core::ByteSpan firmware_table);

}  // namespace zorv::providers
