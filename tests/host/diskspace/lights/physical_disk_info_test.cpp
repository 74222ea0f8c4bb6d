/*
 * Checks how disks are identified, named and matched with volumes, using replies laid out byte for
 * byte as Windows declares them. Each test maps device paths to replies by control code and has
 * the whole set described at once. A path that is not in the map cannot be opened, and a code
 * without a reply fails.
 */
#include "host/diskspace/lights/physical_disk_info.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <winioctl.h>

#include <cstring>
#include <map>

#include "host/diskspace/lights/disk_identity.h"

namespace zorv::host {
namespace {

// Replies by control code, built from Windows' own declarations.
using Device = std::map<DWORD, std::string>;

template <typename Record>
std::string BytesOf(const Record& record) {
  // The length is passed along, so zero bytes inside the record are kept.
  return {reinterpret_cast<const char*>(&record), sizeof record};
}

// Product and serial follow the head, each with its terminator. A `size` below the real length
// makes the descriptor declare an earlier end than its data has.
Device::value_type Descriptor(const std::string& product, const std::string& serial, DWORD size = 200) {
  constexpr DWORD kHead = sizeof(STORAGE_DEVICE_DESCRIPTOR);
  const STORAGE_DEVICE_DESCRIPTOR head{
      .Size = size, .ProductIdOffset = kHead, .SerialNumberOffset = kHead + static_cast<DWORD>(product.size()) + 1};
  return {IOCTL_STORAGE_QUERY_PROPERTY, BytesOf(head) + product + '\0' + serial + '\0'};
}

Device::value_type Layout(PARTITION_STYLE style, const GUID& id) {
  DRIVE_LAYOUT_INFORMATION_EX layout{.PartitionStyle = static_cast<DWORD>(style)};
  // The MBR signature shares its memory with the first four bytes of the GUID, so one assignment
  // serves both styles.
  layout.Gpt.DiskId = id;
  return {IOCTL_DISK_GET_DRIVE_LAYOUT_EX, BytesOf(layout)};
}

Device Volume(std::initializer_list<DWORD> disks) {
  // The 8 bytes of the size cover the 32-bit count and the padding before the first extent in a
  // 64-bit build.
  std::string reply = BytesOf(disks.size());
  for (const DWORD disk : disks) reply += BytesOf(DISK_EXTENT{.DiskNumber = disk});
  return {{IOCTL_VOLUME_GET_VOLUME_DISK_EXTENTS, reply}};
}

std::vector<PhysicalDiskInfo> Describe(const std::map<std::wstring, Device>& devices) {
  const auto open = [&](const std::wstring& path) -> platform::DeviceControl {
    if (!devices.contains(path)) return nullptr;
    return [&device = devices.at(path)](std::uint32_t code, core::ByteSpan, std::span<std::byte> output) {
      if (!device.contains(code)) return platform::DeviceReply{.error = ERROR_INVALID_FUNCTION};
      std::memcpy(output.data(), device.at(code).data(), device.at(code).size());
      return platform::DeviceReply{.size = device.at(code).size()};
    };
  };
  // These three volumes are always asked about. No test gives `locked` a device, so a volume that
  // will not open is part of each run.
  return DescribePhysicalDisks(open, {L"split\\", L"locked\\", L"spanned\\"});
}

TEST(PhysicalDisks, HaveTheIdsThatStoredSettingsKnow) {
  // Stored settings refer to disks by this id, so a changed hash would make them forget every
  // disk.
  EXPECT_EQ(DiskIdOfKey(L"slot:0"), "disk-2831f1c56447808d");

  const GUID guid = {0xA1, 0xB, 0xC, {1, 2, 3, 4, 5, 6, 7, 0xF8}};
  const DISK_GEOMETRY_EX geometry{.DiskSize = {.QuadPart = 512}};
  // The cases go down the order of preference: GPT id, MBR signature if not zero, trimmed serial,
  // model with size, and last the drive number.
  const std::pair<Device, const wchar_t*> cases[] = {
      {{Layout(PARTITION_STYLE_GPT, guid), Descriptor("M", "S")}, L"gpt:000000A1-000B-000C-0102-0304050607F8"},
      {{Layout(PARTITION_STYLE_MBR, guid)}, L"mbr:000000A1"},
      {{Layout(PARTITION_STYLE_MBR, {}), Descriptor("M", " S1\t")}, L"serial:S1"},
      {{Descriptor("M ", ""), {IOCTL_DISK_GET_DRIVE_GEOMETRY_EX, BytesOf(geometry)}}, L"model:M|512"},
      {{Descriptor("M", "beyond its size", 44)}, L"model:M|0"},
      {{}, L"slot:4"}};
  for (const auto& [device, key] : cases) {
    EXPECT_EQ(Describe({{LR"(\\.\PhysicalDrive4)", device}}).at(0).id, DiskIdOfKey(key)) << std::wstring(key);
  }
}

TEST(PhysicalDisks, ListAVolumeOnceOnEachOfItsDisks) {
  // Drive 32 is left out, since numbers end at 31. `split` names disk 0 twice but is listed once,
  // and disk 9 of `spanned` is skipped because it was not found.
  const std::vector<PhysicalDiskInfo> disks = Describe({{LR"(\\.\PhysicalDrive0)", {Descriptor("Fast 2TB", "1")}},
                                                        {LR"(\\.\PhysicalDrive31)", {}},
                                                        {LR"(\\.\PhysicalDrive32)", {}},
                                                        {L"split", Volume({0, 0})},
                                                        {L"spanned", Volume({31, 9, 0})}});
  ASSERT_EQ(disks.size(), 2u);
  EXPECT_EQ(disks[0].name, L"Fast 2TB (Disk 0)");
  EXPECT_EQ(disks[0].volumePaths, (std::vector<std::wstring>{L"split\\", L"spanned\\"}));
  // Without a product name the disk is named after its number.
  EXPECT_EQ(disks[1].name, L"Physical Disk 31 (Disk 31)");
  EXPECT_EQ(disks[1].volumePaths, std::vector<std::wstring>{L"spanned\\"});
}

}  // namespace
}  // namespace zorv::host
