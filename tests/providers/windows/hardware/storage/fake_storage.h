// Disks and volumes that answer control codes with bytes, laid out by hand and not with the product's records.
#pragma once

#include <algorithm>
#include <cstring>
#include <map>
#include <numeric>
#include <string>
#include <vector>

#include "core/model/system_snapshot.h"
#include "providers/windows/hardware/storage/storage_system.h"

namespace zorv::tests {

using Bytes = std::vector<std::byte>;

// Grows the buffer with zero bytes when the value ends past it, and leaves other bytes as they
// were. The width written is sizeof(T), so the argument's type matters: a plain 3 takes four
// bytes, a std::uint16_t takes two.
template <typename T>
void Put(Bytes& bytes, std::size_t offset, T value) {
  bytes.resize(std::max(bytes.size(), offset + sizeof(T)));
  std::memcpy(&bytes[offset], &value, sizeof(T));
}

// Eight header bytes plus the data offset of 40 that NvmeReply stores, which counts from byte 8
// and not from the start of the reply.
inline constexpr std::size_t kNvmeLogAt = 48;

inline Bytes NvmeReply(std::uint16_t kelvin) {
  Bytes reply(kNvmeLogAt + 512);
  Put(reply, 8, 3);
  Put(reply, 12, 2);
  Put(reply, 24, 40);
  Put(reply, 28, 512);
  // The temperature sits at an odd offset in the log, which the memcpy in Put allows.
  Put(reply, kNvmeLogAt + 1, kelvin);
  return reply;
}

// The four-byte failure flag comes first, then 512 data bytes. Slots start at byte 6, after two
// more bytes, and take 12 bytes each: the id at 0 and the raw value at 5 to 11.
inline Bytes AtaReply(std::uint32_t predict_failure, const std::vector<std::pair<std::uint8_t, std::uint64_t>>& slots) {
  Bytes reply(516);
  for (std::size_t at = 6; const auto& [id, raw] : slots) {
    Put(reply, at, id);
    std::memcpy(&reply[at + 5], &raw, 7);  // the seventh byte is reserved
    at += 12;
  }
  // Makes the 512 data bytes add up to 0 modulo 256. The slot {194, 39} sums to 233, so the last
  // byte becomes 23. The flag must be written afterwards, or its bytes would enter the sum.
  const int sum = std::accumulate(reply.begin(), reply.end(), 0, [](int s, std::byte b) { return s + int(b); });
  reply.back() = std::byte(-sum);
  Put(reply, 0, predict_failure);
  return reply;
}

inline Bytes TemperatureReply(const std::vector<std::pair<std::uint16_t, std::int16_t>>& entries) {
  // Room for one entry stays even when there is none, so an empty list is still a reply of 40
  // bytes that succeeds with a count of 0.
  Bytes reply(24 + 16 * std::max<std::size_t>(entries.size(), 1));
  // The explicit type keeps this to two bytes; the size_t from size() would spill over the six
  // bytes after it.
  Put<std::uint16_t>(reply, 12, entries.size());
  for (std::size_t at = 24; const auto& [index, celsius] : entries) {
    Put(reply, at, index);
    Put(reply, at + 2, celsius);
    at += 16;
  }
  return reply;
}

// An empty reply fails.
struct FakeStorageDevice {
  Bytes number, descriptor, geometry, performance, temperatures, nvme, ata, extents;
  // Goes up with each answered performance query and down with each switch-off, so 0 means that
  // the calls were paired.
  int countersSwitchedOn = 0;

  // The returned function holds a pointer to this device and looks up the reply at each call, so a
  // test can change the bytes after the device was opened.
  platform::DeviceControl Control() {
    return [this](std::uint32_t code, core::ByteSpan input, std::span<std::byte> output) -> platform::DeviceReply {
      if (code == 0x70060) return --countersSwitchedOn, platform::DeviceReply{};
      const Bytes reply = ReplyTo(code, input);
      if (reply.empty()) return {.error = 1};
      if (code == 0x70020) ++countersSwitchedOn;
      // A buffer that is too small gets a shortened reply and no error.
      const std::size_t size = std::min(reply.size(), output.size());
      std::memcpy(output.data(), reply.data(), size);
      return {.size = size};
    };
  }

  Bytes ReplyTo(std::uint32_t code, core::ByteSpan input) const {
    if (code == 0x2D1080) return number;
    if (code == 0x2D1100) return ata;
    if (code == 0x700A0) return geometry;
    if (code == 0x70020) return performance;
    if (code == 0x560000) return extents;
    if (code != 0x2D1400) return {};
    using Words = std::array<std::uint32_t, 8>;
    // The NVMe query is answered only if its first eight words match exactly; 40 and 512 are the
    // offset and length that NvmeReply reports back.
    if (input.size() == 4096 && core::ReadAt<Words>(input, 0) == Words{50, 0, 3, 2, 2, 0, 40, 512}) return nvme;
    if (input.size() != 12) return {};
    // Reading the property id and the query type as one 64-bit number also requires the second of
    // them to be zero.
    const auto property = core::ReadAt<std::uint64_t>(input, 0);
    return property == 0u ? descriptor : property == 52u ? temperatures : Bytes{};
  }
};

class FakeStorage {
 public:
  // The reference stays good while further disks are added, since std::map does not move its
  // elements, but not after devices is cleared.
  FakeStorageDevice& AddDisk(std::uint32_t number, std::wstring instance_id) {
    const std::wstring path = L"disk" + std::to_wstring(number);
    interfaces->push_back({path, std::move(instance_id)});
    FakeStorageDevice& disk = devices[path];
    // Device type, disk number and partition; a test can overwrite the first word to turn the disk
    // into another kind of device.
    Put(disk.number, 0, std::array<std::uint32_t, 3>{7, number, 0});
    return disk;
  }

  // Returns the volume's device id.
  std::string AddVolume(char letter, const std::vector<std::uint32_t>& extent_disks) {
    // An eight-byte header with the count, then 24 bytes per extent that begin with the disk
    // number. The list {0, 0} makes 56 bytes.
    Bytes extents(8 + 24 * extent_disks.size());
    Put<std::uint32_t>(extents, 0, extent_disks.size());
    for (std::size_t i = 0; i < extent_disks.size(); ++i) Put(extents, 8 + 24 * i, extent_disks[i]);
    const std::wstring drive{wchar_t(letter), L':'};
    // Both spellings lack the trailing backslash that volumePath returns, so a volume opens only
    // once that backslash is removed.
    devices[L"Volume-" + drive].extents = devices[LR"(\\.\)" + drive].extents = extents;
    roots_.push_back(drive + L'\\');
    snapshot.devices.push_back(
        {.series = {core::DeviceKind::kStorage, std::string("volume-") + char(letter + 32) + ":\\"},
         .name = {letter, ':', '\\'}});
    return core::MakeDeviceId(snapshot.devices.back().series);
  }

  // The functions capture this object, so it must outlive the provider, and later changes to its
  // disks and volumes show at the next call.
  providers::StorageSystem System() {
    return {
        .listDisks = [this] { return interfaces; },
        .open = [this](const std::wstring& path) { return devices.contains(path) ? devices[path].Control() : nullptr; },
        .listDriveRoots = [this] { return roots_; },
        .volumePath = [](const std::wstring& root) { return L"Volume-" + root; },
        .log = [](std::string_view) {}};
  }

  // An engaged but empty list is a successful enumeration without disks; reset() makes the
  // enumeration fail.
  std::optional<std::vector<providers::DiskInterface>> interfaces{std::in_place};
  std::map<std::wstring, FakeStorageDevice> devices;
  core::SystemSnapshot snapshot;

 private:
  std::vector<std::wstring> roots_;
};

}  // namespace zorv::tests
