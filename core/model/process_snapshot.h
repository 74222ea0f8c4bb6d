// One process as one sampling pass saw it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/model/process_key.h"
#include "core/model/reading.h"

namespace zorv::core {

enum class ProcessGroupKind { kApp = 0, kBackground = 1, kWindows = 2 };

enum class ProcessState {
  kRunning = 0,
  kSleeping = 1,
  kStopped = 2,
  kSuspended = 3,
  kZombie = 4,
  kNotResponding = 5,
  kUnknown = 6,
};

enum class Architecture { kX86 = 0, kX64 = 1, kArm32 = 2, kArm64 = 3, kArm64Ec = 4, kUnknown = 5 };

constexpr std::string_view ArchitectureName(Architecture architecture) {
  constexpr std::array<std::string_view, 5> kNames = {"x86", "x64", "arm32", "arm64", "arm64ec"};
  const auto index = static_cast<std::size_t>(architecture);
  return index < kNames.size() ? kNames[index] : "unknown";
}

struct ProcessSnapshot {
  ProcessKey key;
  std::optional<ProcessKey> parentKey;
  std::uint32_t parentProcessId = 0;  // as reported, even when that process is gone
  std::string name;
  std::string imagePath;
  ReadingStatus imagePathStatus = ReadingStatus::kPending;
  std::string userName;  // DOMAIN\account
  ReadingStatus userNameStatus = ReadingStatus::kPending;
  ProcessGroupKind groupKind = ProcessGroupKind::kBackground;
  std::string groupKey;  // the app that it belongs to, if any
  std::string groupName;
  std::optional<std::uint32_t> sessionId;
  ProcessState state = ProcessState::kUnknown;
  Architecture architecture = Architecture::kUnknown;
  ReadingStatus architectureStatus = ReadingStatus::kPending;
  std::uint32_t threadCount = 0;

  MetricReading cpuPercent;                       // of the whole machine
  UnsignedReading cpuTime, userTime, kernelTime;  // nanoseconds
  UnsignedReading workingSet, peakWorkingSet, privateBytes, commitBytes;
  UnsignedReading pageFaults, handleCount;
  UnsignedReading readOperations, writeOperations, otherOperations;
  UnsignedReading readBytes, writeBytes, otherBytes;
  MetricReading diskReadRate, diskWriteRate, network;  // bytes per second
  MetricReading gpuPercent, npuPercent;
  IntReading priority;  // -20 (realtime) to 10 (idle)
  IntReading basePriority;

  // Reserved; no Windows producer fills them.
  MetricReading extraReading1, extraReading2, extraReading3, extraReading4;
  IntReading extraIntReading;
  TextReading extraText;
};

static_assert(sizeof(ProcessSnapshot) <= 2048, "a snapshot holds thousands of these, several times a second");

// The last sight of a process that has gone, kept for a few seconds so that its row can fade.
struct ExitedProcessSnapshot {
  ProcessSnapshot process;
  std::int64_t exitedAtNs = 0;  // steady time of the first snapshot without it
  std::uint64_t lastSeenSequence = 0;
};

}  // namespace zorv::core
