/*
 * Formats metric values and their extremes for display, with decimals and scaling chosen by unit.
 * TelemetryValueText is the common step: it turns absent, infinite and NaN numbers into a dash, so
 * the formatting behind it works on finite values only. MetricValueText reaches it through
 * FormatReading, and MetricExtremeText through a pointer to the chosen field.
 */
#include "host/pages/power/telemetry_text.h"

#include <cmath>
#include <vector>

#include "host/render/text.h"
#include "host/render/value_format.h"

namespace zorv::host {
namespace {

using core::HardwareMetricUnit;

// The size is judged without its sign, so 3.2e9 Hz and -3.2e9 Hz are both divided by 1e9 and shown
// in GHz with two decimals. `kilo` can be changed because bit rates take a capital K.
std::wstring FormatScaled(double value, const wchar_t* unit, wchar_t kilo = L'k') {
  const double magnitude = std::abs(value);
  if (magnitude >= 1e9) return FormatFixed(value / 1e9, 2, L" G") + unit;
  if (magnitude >= 1e6) return FormatFixed(value / 1e6, 1, L" M") + unit;
  if (magnitude >= 1e3) return FormatFixed(value / 1e3, 1, L" ") + kilo + unit;
  return FormatFixed(value, 0, L" ") + unit;
}

// The largest unit and the next, such as "1 h 2 m". Empty below a minute.
std::wstring FormatDurationShort(double seconds) {
  constexpr std::pair<double, const wchar_t*> kUnits[] = {
      {31'536'000, L" y"}, {86'400, L" d"}, {3'600, L" h"}, {60, L" m"}};
  if (std::abs(seconds) < 60) return {};
  // Rounding comes before the split, so 3,599.6 s gives "1 h" and not "59 m".
  double rest = std::round(std::abs(seconds));
  std::vector<std::wstring> parts;
  for (const auto& [length, suffix] : kUnits) {
    const double count = std::floor(rest / length);
    // A gap ends the text too: 86,460 s is one day, no hours and one minute, and gives "1 d".
    if (parts.size() == 2 || (count == 0 && !parts.empty())) break;
    if (count > 0) parts.push_back(FormatFixed(count, 0, suffix));
    rest -= count * length;
  }
  return (seconds < 0 ? L"-" : L"") + JoinTexts(parts, L" ");
}

std::wstring FormatTelemetryValue(double value, HardwareMetricUnit unit) {
  const bool one_digit = std::abs(value) < 10;
  switch (unit) {
    case HardwareMetricUnit::kNumber:
      // The tolerance lets a whole number with a tiny floating-point error still show without
      // decimals.
      return FormatFixed(value, std::abs(value - std::round(value)) <= 1e-6 ? 0 : 2);
    case HardwareMetricUnit::kPercent:
      return FormatPercent(value);
    case HardwareMetricUnit::kVolts:
      return FormatFixed(value, one_digit ? 3 : 2, L" V");
    case HardwareMetricUnit::kCelsius:
      return FormatTemperature(value);
    case HardwareMetricUnit::kWatts:
      return FormatFixed(value, one_digit ? 2 : 1, L" W");
    case HardwareMetricUnit::kJoules:
      return FormatFixed(value, one_digit ? 3 : 1, L" J");
    case HardwareMetricUnit::kHertz:
      return FormatScaled(value, L"Hz");
    case HardwareMetricUnit::kBytes:
      return FormatBytes(value);
    case HardwareMetricUnit::kBytesPerSecond:
      return FormatByteRate(value);
    case HardwareMetricUnit::kBitsPerSecond:
      return FormatScaled(value, L"b/s", L'K');
    case HardwareMetricUnit::kSeconds: {
      // The duration is empty below a minute, and the brackets then go with it; 75 s gives "75.0 s
      // (1 m)".
      const std::wstring duration = FormatDurationShort(value);
      return FormatFixed(value, one_digit ? 2 : 1, L" s") + (duration.empty() ? L"" : L" (" + duration + L')');
    }
    case HardwareMetricUnit::kMilliseconds:
      return FormatFixed(value, one_digit ? 2 : 1, L" ms");
    case HardwareMetricUnit::kCount:
      return FormatFixed(value, 0);
    case HardwareMetricUnit::kRevolutionsPerMinute:
      return FormatFixed(value, 0, L" RPM");
    case HardwareMetricUnit::kTransfersPerSecond:
      return FormatScaled(value, L"T/s");
  }
  // Reached only by a unit value that matches none of the cases.
  return FormatFixed(value, 2);
}

}  // namespace

std::wstring TelemetryValueText(std::optional<double> value, HardwareMetricUnit unit) {
  return value && std::isfinite(*value) ? FormatTelemetryValue(*value, unit) : kDash;
}

std::wstring MetricValueText(const core::HardwareMetricDescriptor& metric, const core::HardwareMetricSample* sample) {
  if (!sample) return kDash;
  // The unit comes from the descriptor, so `sample` must belong to the same metric.
  return FormatReading(sample->reading, [&](double value) { return TelemetryValueText(value, metric.unit); });
}

std::wstring MetricExtremeText(const core::HardwareMetricDescriptor& metric, const core::HardwareMetricSample* sample,
                               std::optional<double> core::HardwareMetricSample::* extreme) {
  // Tested before the sample, so an untracked metric stays blank even without a sample, where a
  // tracked one shows a dash.
  if (!metric.tracksStatistics) return {};
  return sample ? TelemetryValueText(sample->*extreme, metric.unit) : kDash;
}

}  // namespace zorv::host
