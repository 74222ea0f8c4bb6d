#include "host/render/dial_scale.h"

#include <algorithm>
#include <cmath>

#include "core/model/printf.h"

namespace zorv::host {
namespace {

constexpr int kTicksPerMajor = 4;
constexpr int kTicksPerLabel = 8;
// So that rounding errors do not push a value that is exactly on a step over it.
constexpr double kSlack = 1.000001;

}  // namespace

double RoundUpToDialStep(double value, double smallest_decade) {
  const double decade = std::max(std::pow(10.0, std::floor(std::log10(value))), smallest_decade);
  for (const double step : {1, 2, 5}) {
    if (value <= step * decade * kSlack) return step * decade;
  }
  return 10 * decade;
}

std::vector<DialTick> DialTicks(double full_scale) {
  full_scale = std::isfinite(full_scale) ? std::max(full_scale, kSmallestDialScale) : 1;
  const double step = RoundUpToDialStep(full_scale / 10) / kTicksPerMajor;
  std::vector<DialTick> ticks;
  for (int i = 0; i <= static_cast<int>(full_scale / step * kSlack); ++i) {
    ticks.push_back({i * step, DialDegrees(i * step / full_scale), i % kTicksPerMajor == 0, i % kTicksPerLabel == 0});
  }
  return ticks;
}

std::wstring FormatGaugeValue(double value, bool integer) {
  if (!std::isfinite(value)) return L"—";
  const std::string text = integer || std::abs(value) >= 100 ? core::Printf("%.0f", value)
                           : std::abs(value) >= 10           ? core::Printf("%.1f", value)
                                                             : core::Printf("%.2g", value);
  return {text.begin(), text.end()};
}

}  // namespace zorv::host
