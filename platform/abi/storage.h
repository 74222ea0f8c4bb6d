// The storage stack's control codes and records, for parsers that include no Windows header.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zorv::platform::storage {

inline constexpr std::uint32_t kIoctlGetDeviceNumber = 0x2D1080;
inline constexpr std::uint32_t kIoctlPredictFailure = 0x2D1100;
inline constexpr std::uint32_t kIoctlQueryProperty = 0x2D1400;
inline constexpr std::uint32_t kIoctlGetDriveLayoutEx = 0x70050;
inline constexpr std::uint32_t kIoctlGetDriveGeometryEx = 0x700A0;
inline constexpr std::uint32_t kIoctlGetVolumeDiskExtents = 0x560000;

enum class Property : std::uint32_t { kDevice = 0, kProtocolSpecific = 50, kTemperature = 52 };

// STORAGE_PROPERTY_QUERY
struct PropertyQuery {
  Property property;
  std::uint32_t queryType = 0;  // PropertyStandardQuery
  std::uint32_t additionalParameters = 0;
};
static_assert(sizeof(PropertyQuery) == 12);

// STORAGE_DEVICE_NUMBER
struct DeviceNumber {
  std::uint32_t deviceType, number, partition;
};
static_assert(sizeof(DeviceNumber) == 12);
inline constexpr std::uint32_t kDeviceTypeDisk = 7;

// DISK_GEOMETRY_EX, without its optional tail.
struct Geometry {
  std::byte unread[24];
  std::int64_t diskSize;
};
static_assert(sizeof(Geometry) == 32);
inline constexpr std::size_t kGeometryBufferSize = 40;

enum class PartitionStyle : std::uint32_t { kMbr = 0, kGpt = 1, kRaw = 2 };

// DRIVE_LAYOUT_INFORMATION_EX. The id is a GPT disk's GUID; an MBR disk has its signature in the first field.
// A disk without partitions answers with no more than this.
struct DriveLayout {
  PartitionStyle style;
  std::uint32_t partitionCount;
  std::uint32_t id1;
  std::uint16_t id2, id3;
  std::uint8_t id4[8];
  std::byte unread[24];
};
static_assert(sizeof(DriveLayout) == 48 && offsetof(DriveLayout, id1) == 8);
inline constexpr std::size_t kPartitionEntrySize = 144;

// STORAGE_DEVICE_DESCRIPTOR. The offsets count from its start; 0 means no text.
struct DeviceDescriptor {
  std::byte unread0[12];
  std::uint32_t vendorIdOffset, productIdOffset, productRevisionOffset, serialNumberOffset;
  std::int32_t busType;
  std::byte unread32[8];
};
static_assert(sizeof(DeviceDescriptor) == 40 && offsetof(DeviceDescriptor, busType) == 28);

// STORAGE_TEMPERATURE_DATA_DESCRIPTOR, which its entries follow.
struct TemperatureDescriptor {
  std::byte unread0[12];
  std::uint16_t infoCount;
  std::byte unread14[10];
};
struct TemperatureInfo {
  std::uint16_t index;
  std::int16_t celsius;
  std::byte unread[12];
};
static_assert(sizeof(TemperatureDescriptor) == 24 && sizeof(TemperatureInfo) == 16);

// VOLUME_DISK_EXTENTS, which its extents follow.
struct alignas(8) VolumeExtents {
  std::uint32_t count;
};
struct DiskExtent {
  std::uint32_t diskNumber;
  std::int64_t startingOffset, length;
};
static_assert(sizeof(VolumeExtents) == 8 && sizeof(DiskExtent) == 24);

// STORAGE_PROTOCOL_SPECIFIC_DATA. It follows two 32-bit words, in the query and in the reply alike.
struct ProtocolData {
  std::uint32_t protocolType, dataType, requestValue, requestSubValue;
  std::uint32_t dataOffset;  // from the start of this record
  std::uint32_t dataLength;
  std::uint32_t unread[4];
};
struct ProtocolQuery {
  Property property = Property::kProtocolSpecific;
  std::uint32_t queryType = 0;
  ProtocolData data;
};
static_assert(sizeof(ProtocolData) == 40 && sizeof(ProtocolQuery) == 48);
inline constexpr std::uint32_t kProtocolNvme = 3;
inline constexpr std::uint32_t kNvmeDataTypeLogPage = 2;
inline constexpr std::uint32_t kNvmeHealthLogPage = 2;

}  // namespace zorv::platform::storage
