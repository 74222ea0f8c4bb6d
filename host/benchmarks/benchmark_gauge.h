// The motion of one dial: a needle over a scale that grows with the largest value seen. Time is passed in.
#pragma once

#include "host/render/dial_scale.h"

namespace zorv::host {

class BenchmarkGauge {
 public:
  // Empty and at rest. An integer scale is never finer than 0 to 90.
  BenchmarkGauge(double base_scale, bool integer_scale);

  // In the dial's own unit. Anything but a positive number counts as 0.
  void SetValue(double value);
  void Advance(double seconds);
  void SnapToTarget();
  bool IsSettled() const;

  double Value() const { return value_; }
  double TargetScale() const { return target_scale_; }
  double DisplayedScale() const { return displayed_scale_; }
  double NeedleDegrees() const { return needle_degrees_; }

 private:
  double RestingAngle() const;

  double base_scale_;
  bool integer_scale_;
  double value_ = 0;
  double peak_ = 0;
  double target_scale_ = base_scale_;
  double displayed_scale_ = base_scale_;
  double needle_degrees_ = kDialEmptyDegrees;
};

}  // namespace zorv::host
