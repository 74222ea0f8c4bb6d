#include "providers/windows/system/smbios_memory.h"

#include <algorithm>
#include <span>
#include <string_view>

namespace zorv::providers {
namespace {

using core::ByteSpan;
using core::ReadAt;

constexpr std::size_t kTableLengthOffset = 4, kTableOffset = 8;
constexpr std::uint8_t kMemoryDevice = 17, kEndOfTable = 127;
// Within a memory device's structure. Older firmware ends it before the later ones.
constexpr std::size_t kSizeOffset = 12, kFormFactorOffset = 14, kTypeOffset = 18, kSpeedOffset = 21,
                      kConfiguredSpeedOffset = 32;

struct StructureHeader {
  std::uint8_t type, length;
  std::uint16_t handle;
};

struct CodeName {
  std::uint8_t code;
  std::string_view name;
};

constexpr CodeName kFormFactors[] = {{8, "Proprietary"}, {9, "DIMM"},    {10, "TSOP"},    {11, "Row of chips"},
                                     {12, "RIMM"},       {13, "SODIMM"}, {15, "FB-DIMM"}, {16, "Die"}};
constexpr CodeName kMemoryTypes[] = {{18, "DDR"},    {19, "DDR2"},   {24, "DDR3"},   {26, "DDR4"}, {27, "LPDDR"},
                                     {28, "LPDDR2"}, {29, "LPDDR3"}, {30, "LPDDR4"}, {34, "DDR5"}, {35, "LPDDR5"}};

void MergeName(std::string& summary, std::span<const CodeName> names, std::optional<std::uint8_t> code) {
  for (const CodeName& known : names) {
    if (known.code == code) summary = summary.empty() || summary == known.name ? known.name : "Mixed";
  }
}

// A size or a speed; 0 and 0xFFFF both say that there is none.
std::optional<std::uint16_t> ReadAmount(ByteSpan device, std::size_t offset) {
  const auto amount = ReadAt<std::uint16_t>(device, offset);
  return amount == 0 || amount == 0xFFFF ? std::nullopt : amount;
}

void AddMemoryDevice(SmbiosMemorySummary& summary, ByteSpan device) {
  ++summary.totalSlots;
  if (!ReadAmount(device, kSizeOffset)) return;
  ++summary.populatedSlots;
  MergeName(summary.formFactor, kFormFactors, ReadAt<std::uint8_t>(device, kFormFactorOffset));
  MergeName(summary.memoryType, kMemoryTypes, ReadAt<std::uint8_t>(device, kTypeOffset));

  auto megatransfers = ReadAmount(device, kConfiguredSpeedOffset);
  if (!megatransfers) megatransfers = ReadAmount(device, kSpeedOffset);
  if (!megatransfers) return;
  const std::uint64_t speed = *megatransfers * std::uint64_t{1'000'000};
  summary.speed = std::min(speed, summary.speed.value_or(speed));
}

// A structure's strings end in two zero bytes. Empty when they do not.
ByteSpan AfterStrings(ByteSpan strings) {
  const auto terminator = std::ranges::search_n(strings, 2, std::byte{0});
  return {terminator.end(), strings.end()};
}

}  // namespace

SmbiosMemorySummary SummariseSmbiosMemory(ByteSpan firmware_table) {
  const auto length = ReadAt<std::uint32_t>(firmware_table, kTableLengthOffset);
  if (!length) return {};
  ByteSpan rest = firmware_table.subspan(kTableOffset);
  rest = rest.first(std::min<std::size_t>(*length, rest.size()));

  SmbiosMemorySummary summary;
  while (const auto header = ReadAt<StructureHeader>(rest, 0)) {
    if (header->length < sizeof(StructureHeader) || header->length > rest.size() || header->type == kEndOfTable) break;
    if (header->type == kMemoryDevice) AddMemoryDevice(summary, rest.first(header->length));
    rest = AfterStrings(rest.subspan(header->length));
  }
  return summary;
}

}  // namespace zorv::providers
