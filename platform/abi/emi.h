// The control codes and replies of the Energy Metering Interface. Includes no Windows header.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zorv::platform::emi {

inline constexpr std::uint32_t kGetVersion = 0x224000;       // a 16-bit number
inline constexpr std::uint32_t kGetMetadataSize = 0x224004;  // a 32-bit number
inline constexpr std::uint32_t kGetMetadata = 0x224008;
inline constexpr std::uint32_t kGetMeasurement = 0x22400C;  // a Measurement for each channel

inline constexpr std::uint32_t kPicowattHours = 0;

struct Hardware {
  char16_t oem[16];  // neither need be terminated
  char16_t model[16];
  std::uint16_t revision;
};

// The name of the one channel follows.
struct MetadataV1 {
  std::uint32_t unit;
  Hardware hardware;
  std::uint16_t nameBytes;
};

// The channels follow, without padding: a 32-bit unit, the 16-bit size of the name in bytes, and the name.
struct MetadataV2 {
  Hardware hardware;
  std::uint16_t channelCount;
};
inline constexpr std::size_t kChannelNameBytesOffset = 4, kChannelNameOffset = 6;

struct Measurement {
  std::uint64_t energy;  // accumulated, in picowatt-hours
  std::uint64_t time;    // in units of 100 ns
};

static_assert(offsetof(Hardware, model) == 32 && offsetof(Hardware, revision) == 64);
static_assert(sizeof(MetadataV1) == 72 && offsetof(MetadataV1, nameBytes) == 70);
static_assert(sizeof(MetadataV2) == 68 && offsetof(MetadataV2, channelCount) == 66);
static_assert(sizeof(Measurement) == 16);

}  // namespace zorv::platform::emi
