// The status rows of the sources that every pass reads afresh. Each remembers its last good pass, also across a
// discontinuity. Sampling thread only.
#pragma once

#include <cstdint>
#include <string>

#include "core/model/system_snapshot.h"

namespace zorv::providers {

class SourceHealth {
 public:
  explicit SourceHealth(std::string provider_id) : row_{.providerId = std::move(provider_id)} {}

  // Appends the source's row. The error of a healthy source is ignored.
  void Report(core::SystemSnapshot& snapshot, core::ProviderState state, std::int64_t error, std::string diagnostic);

 private:
  core::ProviderStatusRow row_;
};

// The processor and the memory share a row, which is degraded while only one of them can be read.
void ReportSystemHealth(SourceHealth& health, core::SystemSnapshot& snapshot, bool cpu_usable);

}  // namespace zorv::providers
