// Every call into the AMD Ryzen Master Monitoring SDK. Any of them may hang, so only threads that can be left behind
// make them; Status never waits and is for any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/abi/amd_ryzen_master.h"
#include "platform/fault_guard.h"

namespace zorv::providers {

enum class RyzenMasterState : std::uint8_t {
  kNotTried = 0,
  kNotAmd = 1,
  kSeveralPackages = 2,
  kNotInstalled = 3,
  kLoadFailed = 4,
  kNoEntryPoint = 5,
  kInitFailed = 6,
  kNoDevice = 7,
  kUnsupported = 8,
  kReadFailed = 9,
  kReading = 10,
};

enum class RyzenMasterDriver : std::uint8_t { kUnknown = 0, kNotInstalled = 1, kStopped = 2, kRunning = 3 };

struct alignas(4) RyzenMasterStatus {
  RyzenMasterState state = RyzenMasterState::kNotTried;
  // What explains kInitFailed.
  bool elevated = false;
  RyzenMasterDriver driver = RyzenMasterDriver::kUnknown;
};

struct RyzenMasterRead {
  RyzenMasterStatus status;
  platform::ryzen_master::CPUParameters parameters{};  // when the state is kReading
};

// Once it works, the library stays loaded and its objects are never given back.
class RyzenMasterSdk {
 public:
  // A failed attempt is repeated at most every ten seconds.
  void InitializeRyzenMasterSdk(std::int64_t now_ns);
  // Initialises first, if that is still to do.
  RyzenMasterRead Read(std::int64_t now_ns);
  RyzenMasterStatus Status() const { return status_; }

 private:
  RyzenMasterStatus LoadAndOpen();
  RyzenMasterStatus OpenDevice(platform::ryzen_master::GetPlatform* get_platform);
  RyzenMasterStatus ReadParameters(platform::ryzen_master::CPUParameters& parameters);
  RyzenMasterStatus ReportFault() const;

  std::atomic<RyzenMasterStatus> status_;
  std::mutex mutex_;  // held across calls into the library
  platform::FaultLatch latch_;
  platform::ryzen_master::ICpuDevice* device_ = nullptr;
  std::optional<std::int64_t> attempted_ns_;
};

std::shared_ptr<RyzenMasterSdk> GetRyzenMasterSdk();

}  // namespace zorv::providers
