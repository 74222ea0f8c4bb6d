/*
 * Turns raw counter records into unsigned readings and derives activity and response time from the
 * differences between two of them. Callers check a pair with DiskCountersWentBackwards first,
 * because the subtractions are unsigned and would wrap. VolumePerformanceHandle fetches the
 * records and counts how often its reads have switched the counters on, so that it can undo that.
 */
#include "platform/disk_counters.h"

#include <algorithm>
#include <array>

#include "core/model/saturating.h"
#include "platform/win32_errors.h"

namespace zorv::platform {
namespace {

// Copied straight from the bytes, so field order and widths must stay as they are. The fields take
// 84 bytes, and 8-byte alignment pads them to 88.
struct DiskPerformanceRecord {
  std::int64_t bytesRead, bytesWritten, readTime, writeTime, idleTime;
  std::uint32_t readCount, writeCount, queueDepth, splitCount;
  std::int64_t queryTime;
  std::uint32_t storageDeviceNumber;
  char16_t storageManagerName[8];
};
static_assert(sizeof(DiskPerformanceRecord) == 88);

using Counters = DiskPerformanceCounters;

constexpr std::array kAllCounters = {&Counters::bytesRead,  &Counters::bytesWritten, &Counters::readCount,
                                     &Counters::writeCount, &Counters::readTime,     &Counters::writeTime,
                                     &Counters::idleTime,   &Counters::queryTime};

std::uint64_t OperationsBetween(const Counters& previous, const Counters& current) {
  return core::SaturatingAdd(current.readCount - previous.readCount, current.writeCount - previous.writeCount);
}

std::uint64_t ServiceTimeBetween(const Counters& previous, const Counters& current) {
  return core::SaturatingAdd(current.readTime - previous.readTime, current.writeTime - previous.writeTime);
}

double Percent(std::uint64_t part, std::uint64_t whole) {
  // The whole must not be zero; callers rule that out first.
  return std::min(100.0, static_cast<double>(part) * 100.0 / static_cast<double>(whole));
}

}  // namespace

Counters ParseDiskPerformance(core::ByteSpan record) {
  const auto raw = core::ReadAt<DiskPerformanceRecord>(record, 0);
  if (!raw) return {};
  // Checked before the conversion, which would turn -1 into 18,446,744,073,709,551,615.
  if (std::min({raw->bytesRead, raw->bytesWritten, raw->readTime, raw->writeTime, raw->idleTime, raw->queryTime}) < 0) {
    return {};
  }
  const auto count = [](std::int64_t value) { return static_cast<std::uint64_t>(value); };
  return {.bytesRead = count(raw->bytesRead),
          .bytesWritten = count(raw->bytesWritten),
          .readCount = raw->readCount,
          .writeCount = raw->writeCount,
          .readTime = count(raw->readTime),
          .writeTime = count(raw->writeTime),
          .idleTime = count(raw->idleTime),
          .queryTime = count(raw->queryTime),
          .valid = true};
}

bool DiskCountersWentBackwards(const Counters& previous, const Counters& current) {
  return std::ranges::any_of(kAllCounters, [&](auto counter) { return current.*counter < previous.*counter; });
}

std::optional<double> DiskActivityPercent(const Counters& previous, const Counters& current) {
  const std::uint64_t span = current.queryTime - previous.queryTime;
  const bool operated = OperationsBetween(previous, current) != 0;
  // With no time between the readings, any work done contradicts the clock and gives no value; no
  // work gives 0.
  if (span == 0) {
    const bool transferred = current.bytesRead != previous.bytesRead || current.bytesWritten != previous.bytesWritten;
    if (operated || transferred) return std::nullopt;
    return 0.0;
  }
  if (current.idleTime != 0) {
    const std::uint64_t idle = current.idleTime - previous.idleTime;
    if (idle > span) return std::nullopt;
    // Over a span of 10,000,000 ticks with 7,500,000 idle, the result is 25 percent.
    return Percent(span - idle, span);
  }

  // Some storage stacks keep no idle time; the time spent serving requests stands in for it.
  if (!operated) return 0.0;
  const std::uint64_t serving = ServiceTimeBetween(previous, current);
  // Operations that took no time, or longer than the span itself, give no usable share.
  if (serving == 0 || serving > span) return std::nullopt;
  return Percent(serving, span);
}

double DiskResponseTimeMs(const Counters& previous, const Counters& current) {
  constexpr double kTicksPerMillisecond = 10'000;
  const std::uint64_t operations = OperationsBetween(previous, current);
  if (operations == 0) return 0.0;
  // For 20 operations that took 1,000,000 ticks in total, this is 50,000 ticks each, or 5 ms.
  return static_cast<double>(ServiceTimeBetween(previous, current)) / static_cast<double>(operations) /
         kTicksPerMillisecond;
}

VolumePerformanceHandle::~VolumePerformanceHandle() {
  // Stops at the first refusal, or a device that no longer answers would keep the destructor
  // looping.
  while (enable_count_ > 0 && BalanceOneEnable()) {
  }
}

DiskCountersReply VolumePerformanceHandle::Read() {
  alignas(DiskPerformanceRecord) std::array<std::byte, sizeof(DiskPerformanceRecord)> record{};
  const DeviceReply reply = device_(kIoctlDiskPerformance, {}, record);
  if (!reply.Succeeded()) return {.error = reply.error};
  // Counted before the size check, because a short reply has switched the counters on as well.
  ++enable_count_;
  if (reply.size < record.size()) return {.error = kErrorInvalidData};
  // The first read leaves the count at 1. The second raises it to 2 and brings it back to 1. If
  // that fails, the count stays higher and the destructor works it off.
  if (enable_count_ > 1) BalanceOneEnable();
  return {.counters = ParseDiskPerformance(record)};
}

bool VolumePerformanceHandle::BalanceOneEnable() {
  if (!device_(kIoctlDiskPerformanceOff, {}, {}).Succeeded()) return false;
  --enable_count_;
  return true;
}

}  // namespace zorv::platform
