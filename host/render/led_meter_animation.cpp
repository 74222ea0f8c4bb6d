/*
 * Fits whole LED cells into a length, and moves a meter's level and intensities on by the time
 * between two updates.
 */
#include "host/render/led_meter_animation.h"

#include <algorithm>
#include <cmath>

namespace zorv::host {
namespace {

constexpr double kGlideSeconds = 0.1;
constexpr double kLeftAfterGlide = 0.05;  // of the distance
constexpr double kSettledPercent = 0.05;
constexpr double kFadeSeconds = 0.22;

}  // namespace

LedCellLayout::LedCellLayout(int length, int wanted_cell_size, int wanted_gap) : gap(std::max(wanted_gap, 0)) {
  length = std::max(length, 1);
  cellSize = std::clamp(wanted_cell_size, 1, length);
  // The last cell needs no gap after it, so one is added to the length: 100 pixels with cells of 8
  // and gaps of 2 give 102 / 10 = 10 cells and a margin of 1.
  count = (length + gap) / (cellSize + gap);
  margin = (length + gap - count * (cellSize + gap) + 1) / 2;
}

// animating_ still holds the last call's answer here. It is false until last_tick_ is set, which
// keeps the dereference valid.
void LedMeterAnimation::UpdateLedMeterAnimation(std::optional<double> percent, std::size_t cell_count,
                                                std::uint64_t now_ms, bool motion) {
  const double wanted = percent && *percent > 0 ? std::min(*percent, 100.0) : 0;
  // A meter at rest is painted seldom, and the time since then must not count as motion.
  const double seconds = animating_ && now_ms > last_tick_ ? static_cast<double>(now_ms - *last_tick_) / 1000 : 0;
  if (!motion || !last_tick_) {
    current_ = wanted;
    cells_.clear();
  }
  target_ = wanted;
  last_tick_ = now_ms;
  Advance(seconds, cell_count);
}

void LedMeterAnimation::Advance(double seconds, std::size_t cell_count) {
  // The result depends on time, not on the number of frames: from 0 towards 80, 0.1 s leads to 76
  // in one step or in several.
  current_ = target_ + (current_ - target_) * std::pow(kLeftAfterGlide, seconds / kGlideSeconds);
  if (std::abs(current_ - target_) < kSettledPercent) current_ = target_;
  animating_ = current_ != target_;

  // Rounded up, so 41% of 10 cells lights 5, and a level just above 0 lights one.
  const auto lit = static_cast<std::size_t>(std::ceil(static_cast<double>(cell_count) * (current_ / 100)));
  cells_.resize(cell_count);
  for (std::size_t i = 0; i < cell_count; ++i) {
    cells_[i] = i < lit ? 1 : std::max(cells_[i] - seconds / kFadeSeconds, 0.0);
    if (i >= lit && cells_[i] > 0) animating_ = true;
  }
}

}  // namespace zorv::host
