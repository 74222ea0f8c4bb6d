/*
 * Sends control codes to an open disk or volume and decodes the replies. The queries go through
 * AskStorageDevice, which trims the buffer to the bytes that came back, so a failed call leaves it
 * empty. The callers then lift structures out with ReadAt and check whether it gave one, so a
 * failure and a reply that is too short take the same path.
 */
#include "providers/windows/hardware/storage/storage_queries.h"

#include <algorithm>
#include <span>

#include "core/model/byte_reader.h"
#include "platform/abi/storage.h"

namespace zorv::providers {
namespace {

namespace storage = platform::storage;
using core::ReadAt;

std::vector<std::byte> QueryProperty(const platform::DeviceControl& disk, storage::Property property) {
  const storage::PropertyQuery query{property};
  return AskStorageDevice(disk, storage::kIoctlQueryProperty, kStoragePropertyBufferSize,
                          std::as_bytes(std::span(&query, 1)))
      .bytes;
}

// A text that the reply cuts short counts as missing.
std::string ReadDescriptorString(core::ByteSpan reply, std::uint32_t offset) {
  // Offset 0 marks a text that the disk does not give. One at or past the end would point outside
  // the reply.
  if (offset == 0 || offset >= reply.size()) return {};
  const std::string_view rest(reinterpret_cast<const char*>(reply.data()) + offset, reply.size() - offset);
  const std::size_t length = rest.find('\0');
  return length == std::string_view::npos ? std::string() : TrimAsciiWhitespace(rest.substr(0, length));
}

}  // namespace

StorageAnswer AskStorageDevice(const platform::DeviceControl& device, std::uint32_t code, std::size_t buffer_size,
                               core::ByteSpan input) {
  std::vector<std::byte> bytes(buffer_size);
  const platform::DeviceReply reply = device(code, input, bytes);
  bytes.resize(reply.Succeeded() ? reply.size : 0);
  return {std::move(bytes), reply.error};
}

std::optional<std::uint32_t> QueryDiskNumber(const platform::DeviceControl& device) {
  const auto number = ReadAt<storage::DeviceNumber>(
      AskStorageDevice(device, storage::kIoctlGetDeviceNumber, sizeof(storage::DeviceNumber)).bytes, 0);
  // Windows counts device numbers separately for each device type, so an optical drive can be
  // number 0 beside disk 0.
  if (!number || number->deviceType != storage::kDeviceTypeDisk) return std::nullopt;
  return number->number;
}

std::optional<std::uint64_t> QueryDiskCapacity(const platform::DeviceControl& disk) {
  const auto geometry = ReadAt<storage::Geometry>(
      AskStorageDevice(disk, storage::kIoctlGetDriveGeometryEx, storage::kGeometryBufferSize).bytes, 0);
  // The size is signed in the reply. Without this check, -1 would turn into the largest unsigned
  // capacity.
  if (!geometry || geometry->diskSize < 0) return std::nullopt;
  return geometry->diskSize;
}

StorageDescriptor QueryStorageDescriptor(const platform::DeviceControl& disk) {
  const std::vector<std::byte> reply = QueryProperty(disk, storage::Property::kDevice);
  const auto head = ReadAt<storage::DeviceDescriptor>(reply, 0);
  if (!head) return {};
  // The offsets count from the start of the reply, so the readers get all of it and not just what
  // follows the header.
  return {.vendor = ReadDescriptorString(reply, head->vendorIdOffset),
          .product = ReadDescriptorString(reply, head->productIdOffset),
          .revision = ReadDescriptorString(reply, head->productRevisionOffset),
          .serial = ReadDescriptorString(reply, head->serialNumberOffset),
          .busType = head->busType};
}

std::optional<std::vector<StorageTemperature>> ReadStorageTemperatures(const platform::DeviceControl& disk) {
  using Head = storage::TemperatureDescriptor;
  using Entry = storage::TemperatureInfo;
  constexpr int kColdest = -40, kHottest = 150;
  const std::vector<std::byte> reply = QueryProperty(disk, storage::Property::kTemperature);
  // Asking for the header and one entry makes the unchecked read of the header below valid. It
  // also separates a failed query, which gives nothing, from one whose entries were all
  // implausible, which gives an empty list.
  if (reply.size() < sizeof(Head) + sizeof(Entry)) return std::nullopt;

  std::vector<StorageTemperature> temperatures;
  const std::size_t count = ReadAt<Head>(reply, 0)->infoCount;
  for (std::size_t i = 0; i < count; ++i) {
    const auto entry = ReadAt<Entry>(reply, sizeof(Head) + i * sizeof(Entry));
    // infoCount can promise more entries than the reply holds. The entries before the cut are
    // kept.
    if (!entry) break;
    // Both limits are inclusive: -40 and 150 are kept, -41 and 151 are dropped.
    if (entry->celsius >= kColdest && entry->celsius <= kHottest)
      temperatures.push_back({entry->index, entry->celsius});
  }
  return temperatures;
}

std::vector<std::uint32_t> QueryVolumeExtentDisks(const platform::DeviceControl& volume) {
  using Head = storage::VolumeExtents;
  const StorageAnswer answer =
      AskStorageDevice(volume, storage::kIoctlGetVolumeDiskExtents, kStoragePropertyBufferSize);
  std::vector<std::uint32_t> disks;
  // After a failure the default header gives a count of 0, so the result is empty.
  const std::size_t count = ReadAt<Head>(answer.bytes, 0).value_or(Head{}).count;
  for (std::size_t i = 0; i < count; ++i) {
    const auto extent = ReadAt<storage::DiskExtent>(answer.bytes, sizeof(Head) + i * sizeof(storage::DiskExtent));
    // A partial list could make a volume that spans two disks look as if it lay on one, so a
    // single missing extent discards them all.
    if (!extent) return {};
    disks.push_back(extent->diskNumber);
  }
  return disks;
}

std::string TrimAsciiWhitespace(std::string_view text) {
  // The length is given because the text starts with a null, at which the usual constructor would
  // stop.
  constexpr std::string_view kBlanks("\0\t\n\r ", 5);
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  // For two blanks, "AB" and one more blank, first is 2 and the last match is 3, which gives a
  // length of 2.
  return std::string(text.substr(first, text.find_last_not_of(kBlanks) - first + 1));
}

}  // namespace zorv::providers
