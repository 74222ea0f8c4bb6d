/*
 * Asks a meter's driver for its version, the size of its metadata and then the metadata, and
 * parses the reply into a list of channels. Each of the two versions has its own layout and
 * parser, but both add channels through AddEmiChannel in the order of the reply. Only then are
 * keys assigned and the channels sorted, since both the index and the key depend on that first
 * order. A reply that does not parse to its end yields nothing, not a partial meter.
 */
#include "providers/windows/hardware/emi_metadata.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <span>
#include <tuple>
#include <utility>

#include "core/model/lowercase.h"
#include "platform/abi/emi.h"
#include "platform/utf.h"
#include "providers/windows/hardware/stable_id_slug.h"

namespace zorv::providers {
namespace {

namespace emi = platform::emi;

// Limits what is allocated on the word of a driver, here to 1,048,576 bytes.
constexpr std::uint32_t kLargestMetadata = 1 << 20;
constexpr std::uint16_t kMostChannels = 4096;

// Text without a NUL is taken whole, so a fixed-size field may be filled to its last unit.
std::string TextUpToNul(std::span<const char16_t> units) {
  const std::u16string_view text(units.data(), units.size());
  return platform::ToUtf8(text.substr(0, text.find(u'\0')));
}

// The size is in bytes, so an odd one cannot be UTF-16 and is refused. An empty name is a success
// and gives an empty string; callers tell it apart from a failure.
std::optional<std::string> ReadName(core::ByteSpan reply, std::size_t offset, std::size_t size) {
  const auto bytes = core::SliceAt(reply, offset, size);
  if (!bytes || size % sizeof(char16_t) != 0) return {};
  std::u16string units(size / sizeof(char16_t), u'\0');
  // Copied, because the bytes of a reply need not be aligned for char16_t.
  std::memcpy(units.data(), bytes->data(), size);
  return TextUpToNul(units);
}

EmiMetadata DescribeHardware(const emi::Hardware& hardware, std::uint16_t version) {
  return {version, TextUpToNul(hardware.oem), TextUpToNul(hardware.model), hardware.revision};
}

// A channel in an unknown unit is added too, but not enabled. Leaving it out would shift the index
// of those after it, and they would then read each other's measurements.
void AddEmiChannel(EmiMetadata& meter, std::string name, std::uint32_t unit) {
  const std::size_t index = meter.channels.size();
  if (name.empty()) name = "Energy channel " + std::to_string(index + 1);
  meter.channels.push_back({.name = std::move(name), .index = index, .enabled = unit == emi::kPicowattHours});
}

std::optional<EmiMetadata> ParseVersion1(core::ByteSpan reply) {
  const auto header = core::ReadAt<emi::MetadataV1>(reply, 0);
  if (!header) return {};
  const auto name = ReadName(reply, sizeof(*header), header->nameBytes);
  if (!name) return {};
  EmiMetadata meter = DescribeHardware(header->hardware, 1);
  // The one channel goes by its own name, or else by the meter's model, or else by "Energy channel
  // 1", which AddEmiChannel supplies.
  AddEmiChannel(meter, name->empty() ? meter.model : *name, header->unit);
  return meter;
}

// The records vary in length: each starts where the name of the one before it ends. One unreadable
// record therefore fails the whole reply, as the next could not be found.
std::optional<EmiMetadata> ParseVersion2(core::ByteSpan reply) {
  const auto header = core::ReadAt<emi::MetadataV2>(reply, 0);
  if (!header || header->channelCount > kMostChannels) return {};
  EmiMetadata meter = DescribeHardware(header->hardware, 2);
  // Each round adds a channel or returns, so the loop ends after at most channelCount rounds.
  for (std::size_t offset = sizeof(*header); meter.channels.size() < header->channelCount;) {
    const auto unit = core::ReadAt<std::uint32_t>(reply, offset);
    const auto name_bytes = core::ReadAt<std::uint16_t>(reply, offset + emi::kChannelNameBytesOffset);
    if (!unit || !name_bytes) return {};
    auto name = ReadName(reply, offset + emi::kChannelNameOffset, *name_bytes);
    if (!name) return {};
    AddEmiChannel(meter, std::move(*name), *unit);
    offset += emi::kChannelNameOffset + *name_bytes;
  }
  return meter;
}

// Channels with the same folded name are told apart by a count in reply order: for version 2, two
// named "DRAM" end in "|dram|v2|0" and "|dram|v2|1" before the slug is made. Sorting first would
// number them in another order.
void AssignChannelKeys(EmiMetadata& meter, std::string_view meter_key) {
  std::map<std::string, int> namesakes;
  for (EmiChannel& channel : meter.channels) {
    const std::string name = FoldEmiIdentity(channel.name);
    channel.key =
        "channel-" + MakeStableIdSlug(std::string(meter_key) + "|" + name + "|v" + std::to_string(meter.version) + "|" +
                                      std::to_string(namesakes[name]++));
  }
}

// A reply too short to fill the number counts as a failure, so a half-written value is not used.
template <typename Number>
std::optional<Number> QueryNumber(const platform::DeviceControl& meter, std::uint32_t code) {
  Number number = 0;
  const platform::DeviceReply reply = meter(code, {}, std::as_writable_bytes(std::span(&number, 1)));
  if (!reply.Succeeded() || reply.size < sizeof(number)) return {};
  return number;
}

}  // namespace

// Meter identities, channel names and RAPL names all go through this form, so "A/B" and "a\b"
// count as the same. A change to it changes the channel keys.
std::string FoldEmiIdentity(std::string text) {
  std::ranges::replace(text, '/', '\\');
  return core::LowercaseString(std::move(text));
}

std::optional<EmiMetadata> ParseEmiMetadata(core::ByteSpan reply, std::uint16_t version, std::string_view meter_key) {
  std::optional<EmiMetadata> meter;
  if (version == 1) meter = ParseVersion1(reply);
  if (version == 2) meter = ParseVersion2(reply);
  if (!meter) return {};
  AssignChannelKeys(*meter, meter_key);
  // The index was recorded before this, so it still points at the channel's place in a measurement
  // reply.
  std::ranges::sort(meter->channels, {}, [](const EmiChannel& channel) { return std::tie(channel.name, channel.key); });
  return meter;
}

std::optional<EmiMetadata> ReadEmiDeviceMetadata(const platform::DeviceControl& meter, std::string_view meter_key) {
  // A failed query becomes 0, which the next check refuses along with unknown versions. The size
  // below is treated in the same way.
  const std::uint16_t version = QueryNumber<std::uint16_t>(meter, emi::kGetVersion).value_or(0);
  if (version != 1 && version != 2) return {};
  const std::uint32_t size = QueryNumber<std::uint32_t>(meter, emi::kGetMetadataSize).value_or(0);
  if (size == 0 || size > kLargestMetadata) return {};
  std::vector<std::byte> bytes(size);
  const platform::DeviceReply reply = meter(emi::kGetMetadata, {}, bytes);
  // A driver that claims to have written more than the buffer holds is refused, since first()
  // below requires a count within the span.
  if (!reply.Succeeded() || reply.size > size) return {};
  // Only the part that was written is parsed; the zeros after it would otherwise pass for
  // metadata.
  return ParseEmiMetadata(std::span(bytes).first(reply.size), version, meter_key);
}

}  // namespace zorv::providers
