// Where the processor's clock stands between the slowest and the fastest that this run has seen.
#pragma once

#include <algorithm>
#include <limits>
#include <optional>

#include "core/model/reading.h"

namespace zorv::host {

class ClockMeter {
 public:
  void Note(const core::UnsignedReading& frequency) {
    level_.reset();
    const double hertz = core::ReadingNumber(frequency).value_or(0);
    if (hertz == 0) return;
    lowest_ = std::min(lowest_, hertz);
    highest_ = std::max(highest_, hertz);
    level_ = highest_ == lowest_ ? 50 : (hertz - lowest_) / (highest_ - lowest_) * 100;
  }

  // In percent.
  std::optional<double> Level() const { return level_; }

 private:
  double lowest_ = std::numeric_limits<double>::infinity();
  double highest_ = 0;
  std::optional<double> level_;
};

}  // namespace zorv::host
