// How a test steers a stand-in library. The stand-ins share no declaration with the product, so that a wrong slot,
// number or layout there shows.
#pragma once

#include <atomic>

namespace zorv::tests {

struct StandInControls {
  enum Trouble {
    kNone,
    kInitFails,
    kValuesFail,
    kOddValues,
    kOldRuntime,
    kCrash,
    kCrashAtShutdown,
    kHang,
    kEndlessList
  };

  std::atomic<Trouble> trouble = kNone;
  std::atomic<int> starts = 0, shutdowns = 0, liveObjects = 0;
  std::atomic<bool> hanging = false;
};

}  // namespace zorv::tests
