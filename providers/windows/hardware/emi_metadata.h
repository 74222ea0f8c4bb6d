// What an energy meter says about itself and its channels. The bytes come from a driver, and are checked throughout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/byte_reader.h"
#include "platform/device_control.h"

namespace zorv::providers {

struct EmiChannel {
  std::string key;        // the same for as long as the meter, its version and its channels' names are
  std::string name;       // never empty
  std::size_t index = 0;  // in a measurement reply
  bool enabled = false;   // it measures in a unit that we know
};

struct EmiMetadata {
  std::uint16_t version = 0;
  std::string oem, model;
  std::uint16_t revision = 0;
  std::vector<EmiChannel> channels;  // by name, then by key
};

// The form in which meters and channels are compared: lower case, with backslashes for slashes.
std::string FoldEmiIdentity(std::string text);

std::optional<EmiMetadata> ParseEmiMetadata(core::ByteSpan reply, std::uint16_t version, std::string_view meter_key);
std::optional<EmiMetadata> ReadEmiDeviceMetadata(const platform::DeviceControl& meter, std::string_view meter_key);

}  // namespace zorv::providers
