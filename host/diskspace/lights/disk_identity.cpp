/*
 * Derives a disk's model text and its lasting id from what the disk answers to queries.
 * IdentifyDisk reads the descriptor and picks the first key that the disk can supply, and
 * DiskIdOfKey hashes that key into the id. The exact text of a key therefore matters: another
 * prefix, separator or case of the hex digits gives the same disk a different id, which no longer
 * matches its stored settings.
 */
#include "host/diskspace/lights/disk_identity.h"

#include <algorithm>

#include "core/model/printf.h"
#include "platform/abi/storage.h"
#include "providers/windows/hardware/storage/storage_queries.h"

namespace zorv::host {
namespace {

namespace storage = platform::storage;

// What lies past the size that a descriptor gives itself is not part of it.
providers::StorageDescriptor QueryDescriptorWithinItsSize(const platform::DeviceControl& disk) {
  constexpr std::size_t kSizeOffset = 4;
  return providers::QueryStorageDescriptor([&](std::uint32_t code, core::ByteSpan input, std::span<std::byte> output) {
    platform::DeviceReply reply = disk(code, input, output);
    // The descriptor holds its own size at offset 4. If 1024 bytes came back and that field says
    // 120, only 120 are reported as the reply.
    reply.size = std::min<std::size_t>(reply.size, core::ReadAt<std::uint32_t>(output, kSizeOffset).value_or(0));
    return reply;
  });
}

// Empty for a disk whose partition table has no identity.
std::string PartitionKey(const platform::DeviceControl& disk) {
  const std::vector<std::byte> reply =
      providers::AskStorageDevice(disk, storage::kIoctlGetDriveLayoutEx, providers::kStoragePropertyBufferSize).bytes;
  // Also guarantees that the header can be read, which is why the optional below is used
  // unchecked.
  if (reply.size() < sizeof(storage::DriveLayout) + storage::kPartitionEntrySize) return {};
  const auto layout = core::ReadAt<storage::DriveLayout>(reply, 0);
  // A zero signature identifies nothing. Such an MBR disk fails the next test as well and gets an
  // empty key.
  if (layout->style == storage::PartitionStyle::kMbr && layout->id1 != 0) return core::Printf("mbr:%08X", layout->id1);
  if (layout->style != storage::PartitionStyle::kGpt) return {};
  const std::uint8_t* const tail = layout->id4;
  return core::Printf("gpt:%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X", layout->id1, layout->id2, layout->id3,
                      tail[0], tail[1], tail[2], tail[3], tail[4], tail[5], tail[6], tail[7]);
}

}  // namespace

DiskIdentity IdentifyDisk(const platform::DeviceControl& disk, std::uint32_t number, const WidenDiskText& widen) {
  const providers::StorageDescriptor descriptor = QueryDescriptorWithinItsSize(disk);
  const std::wstring model = widen(providers::TrimAsciiWhitespace(descriptor.vendor + " " + descriptor.product));
  const auto key = [&]() -> std::wstring {
    if (const std::string partition = PartitionKey(disk); !partition.empty()) return widen(partition);
    if (!descriptor.serial.empty()) return L"serial:" + widen(descriptor.serial);
    if (model.empty()) return L"slot:" + std::to_wstring(number);
    // The capacity is asked for only here, when nothing better was found; an unknown one counts as
    // 0.
    return L"model:" + model + L"|" + std::to_wstring(providers::QueryDiskCapacity(disk).value_or(0));
  };
  return {model, DiskIdOfKey(key())};
}

// Nearly FNV-1a, but with another start and four bytes to a character. Stored settings depend on exactly this.
std::string DiskIdOfKey(std::wstring_view identity_key) {
  constexpr std::uint64_t kStart = 0x14650FB0739D0383, kMultiplier = 0x100000001B3;
  std::uint64_t hash = kStart;
  for (const wchar_t c : identity_key) {
    const std::uint32_t unit = static_cast<std::uint16_t>(c);
    // An 'm' (0x6D) goes in as 6D 00 00 00. The zero bytes change nothing in the XOR, but each
    // still multiplies the hash.
    for (int shift = 0; shift < 32; shift += 8) hash = (hash ^ (unit >> shift & 0xFF)) * kMultiplier;
  }
  return core::Printf("disk-%016llx", static_cast<unsigned long long>(hash));
}

}  // namespace zorv::host
