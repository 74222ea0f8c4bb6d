// The geometry and the numbers of a dial's scale. Angles are degrees, clockwise from three o'clock. Usable on any
// thread.
#pragma once

#include <string>
#include <vector>

namespace zorv::host {

inline constexpr double kDialEmptyDegrees = 135;
inline constexpr double kDialSweepDegrees = 270;
inline constexpr double kSmallestDialScale = 0.000001;

constexpr double DialDegrees(double fraction) { return kDialEmptyDegrees + kDialSweepDegrees * fraction; }

// The next of 1, 2, 5 and 10 times a power of ten, which is at least `smallest_decade`.
double RoundUpToDialStep(double value, double smallest_decade = 0);

struct DialTick {
  double value;
  double degrees;
  bool major;
  bool labelled;
};

std::vector<DialTick> DialTicks(double full_scale);

std::wstring FormatGaugeValue(double value, bool integer);

}  // namespace zorv::host
