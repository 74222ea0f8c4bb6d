/*
 * Turns a stream of values into a target scale, and moves the displayed scale and the needle
 * towards their targets a step at a time. SetValue only sets the target; Advance does the moving,
 * scale first, because the needle's angle is measured against the displayed scale. Both motions
 * end exactly on their targets, which is how IsSettled can tell that there is nothing left to
 * animate.
 */
#include "host/benchmarks/benchmark_gauge.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zorv::host {
namespace {

constexpr double kHeadroom = 1.2;
constexpr double kDivisions = 9;
// In seconds. After a stall the motion resumes from where it was, rather than jumping by the whole
// time missed.
constexpr double kLongestStep = 0.1;
// For each second.
constexpr double kScaleEasing = 11;
constexpr double kNeedleEasing = 50;
// At least a 10^2.5-fold growth, about 316 times, for each second; a step of 0.1 seconds
// multiplies the scale by about 1.78.
constexpr double kPinnedGrowth = 2.5 * std::numbers::ln10;
// Closer than this, motion can no longer be seen.
constexpr double kScaleTolerance = 0.0001;
constexpr double kNeedleTolerance = 0.05;

double Ease(double from, double to, double amount, double tolerance) {
  // The exponential makes the motion independent of the frame rate: two short steps cover the same
  // distance as one of their combined length.
  const double eased = from + (to - from) * (1 - std::exp(-amount));
  // The curve alone would only come near its target, so the last stretch is skipped.
  return std::abs(to - eased) <= tolerance ? to : eased;
}

}  // namespace

BenchmarkGauge::BenchmarkGauge(double base_scale, bool integer_scale)
    : base_scale_(std::max(base_scale, kSmallestDialScale)), integer_scale_(integer_scale) {}

void BenchmarkGauge::SetValue(double value) {
  value_ = std::isfinite(value) && value > 0 ? value : 0;
  peak_ = std::max(peak_, value_);
  // With a base of 900, a peak of 700 needs 840 and leaves 900 in force, or 100 for each division.
  // A peak of 1000 needs 1200, so 133.3 goes into the rounding.
  const double needed = std::max(peak_ * kHeadroom, base_scale_);
  target_scale_ =
      kDivisions * (std::isfinite(needed) ? RoundUpToDialStep(needed / kDivisions, integer_scale_ ? 10 : 0) : 1);
}

void BenchmarkGauge::Advance(double seconds) {
  seconds = std::clamp(seconds, 0.0, kLongestStep);
  if (target_scale_ > displayed_scale_ * (1 + kScaleTolerance) && value_ >= displayed_scale_) {
    // The needle is pinned. Growing by a factor lets the numbers stream past it evenly, however far there is to go.
    const double growth = std::max(std::log(target_scale_ / displayed_scale_), kPinnedGrowth);
    displayed_scale_ = std::min(displayed_scale_ * std::exp(growth * seconds), target_scale_);
  } else {
    displayed_scale_ = Ease(displayed_scale_, target_scale_, kScaleEasing * seconds, target_scale_ * kScaleTolerance);
  }
  needle_degrees_ = Ease(needle_degrees_, RestingAngle(), kNeedleEasing * seconds, kNeedleTolerance);
}

void BenchmarkGauge::SnapToTarget() {
  displayed_scale_ = target_scale_;
  needle_degrees_ = RestingAngle();
}

bool BenchmarkGauge::IsSettled() const {
  return displayed_scale_ == target_scale_ && needle_degrees_ == RestingAngle();
}

double BenchmarkGauge::RestingAngle() const { return DialDegrees(std::min(value_ / displayed_scale_, 1.0)); }

}  // namespace zorv::host
