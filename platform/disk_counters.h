// The performance counters of a disk or volume, and what two readings of them say. Includes no Windows header.
#pragma once

#include <cstdint>
#include <optional>

#include "core/model/byte_reader.h"
#include "platform/device_control.h"

namespace zorv::platform {

inline constexpr std::uint32_t kIoctlDiskPerformance = 0x70020;
inline constexpr std::uint32_t kIoctlDiskPerformanceOff = 0x70060;

struct DiskPerformanceCounters {
  std::uint64_t bytesRead = 0, bytesWritten = 0;
  std::uint64_t readCount = 0, writeCount = 0;
  std::uint64_t readTime = 0, writeTime = 0, idleTime = 0, queryTime = 0;  // 100 ns units
  bool valid = false;
};

// From a DISK_PERFORMANCE record. Not valid when that is short or holds a negative counter.
DiskPerformanceCounters ParseDiskPerformance(core::ByteSpan record);

bool DiskCountersWentBackwards(const DiskPerformanceCounters& previous, const DiskPerformanceCounters& current);

// These two take readings that did not go backwards. There is no activity when the times contradict each other.
std::optional<double> DiskActivityPercent(const DiskPerformanceCounters& previous,
                                          const DiskPerformanceCounters& current);
double DiskResponseTimeMs(const DiskPerformanceCounters& previous, const DiskPerformanceCounters& current);

struct DiskCountersReply {
  DiskPerformanceCounters counters;
  std::uint32_t error = 0;  // of the call; a complete record with nonsense in it has none, but is not valid
};

// Every read of the counters also switches them on once more, and Windows counts the switchings. This keeps exactly
// one outstanding between reads, and none once it is destroyed. One thread at a time.
class VolumePerformanceHandle {
 public:
  explicit VolumePerformanceHandle(DeviceControl device) : device_(std::move(device)) {}
  VolumePerformanceHandle(const VolumePerformanceHandle&) = delete;
  VolumePerformanceHandle& operator=(const VolumePerformanceHandle&) = delete;
  ~VolumePerformanceHandle();

  DiskCountersReply Read();

 private:
  bool BalanceOneEnable();

  DeviceControl device_;
  std::uint32_t enable_count_ = 0;
};

}  // namespace zorv::platform
