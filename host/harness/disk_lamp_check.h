// Writes straight through to the disk at every step, and expects that disk's lamp to notice nearly every time.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "host/harness/harness_checks.h"

namespace zorv::host {

class DiskLampCheck {
 public:
  explicit DiskLampCheck(const HarnessHooks& hooks) : hooks_(hooks) {}

  Verdict operator()();

 private:
  const HarnessHooks& hooks_;
  int steps_ = 0;
  int active_steps_ = 0;
  std::uint64_t last_bytes_written_ = 0;
};

}  // namespace zorv::host
