// Reads the bytes behind a process's details: counted strings, its environment block and the system's handle table.
// All of them are outside input. Includes no Windows header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/model/byte_reader.h"

namespace zorv::providers {

// UNICODE_STRING.
struct CountedString {
  std::uint16_t bytes, capacity;
  std::uint64_t address;
};
static_assert(sizeof(CountedString) == 16);

// The text, if it lies wholly within `reply`, which was at `reply_address` when Windows filled it. Else empty.
std::u16string TextWithinReply(const CountedString& text, core::ByteSpan reply, std::uint64_t reply_address);
// The same for a reply that begins with the counted string.
std::u16string LeadingText(core::ByteSpan reply);

// Fills all of `piece` from the other process's memory, or fails.
using MemoryReader = std::function<bool(std::uint64_t address, std::span<std::byte> piece)>;

// The NAME=value entries. Nothing when not even the block's start can be read.
std::optional<std::vector<std::string>> ReadEnvironmentBlock(const MemoryReader& read, std::uint64_t address);

// The values of one process's handles, from a SystemExtendedHandleInformation reply.
std::vector<std::uint64_t> HandleValuesOfProcess(core::ByteSpan table, std::uint32_t pid);

}  // namespace zorv::providers
