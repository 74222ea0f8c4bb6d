/*
 * Turns measured numbers into the texts that tables and panels show. The numeric formatters scale
 * their value where needed, write the digits with std::to_chars into a stack buffer and let
 * Widen() append suffix and unit. to_chars ignores the locale, so the decimal separator is a point
 * in every language. Fixed pieces such as GHz are not translated, while rate units and status
 * words are. The temperature unit is the one piece of changeable state kept here.
 */
#include "host/render/value_format.h"

#include <array>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <limits>
#include <span>

#include "core/model/system_snapshot.h"
#include "host/render/translation.h"

namespace zorv::host {
namespace {

using core::ReadingStatus;

constexpr std::uint64_t kNsPerSecond = 1'000'000'000;
constexpr std::uint64_t kSecondsPerHour = 3600;
constexpr std::uint64_t kSecondsPerDay = 24 * kSecondsPerHour;

std::atomic<TemperatureUnit> temperature_unit = TemperatureUnit::kCelsius;

double InUserUnit(double celsius) { return IsFahrenheit() ? celsius * 9 / 5 + 32 : celsius; }
// Unusable readings, such as NaN, infinity or a negative rate, become 0.
double PositiveOrZero(double value) { return std::isfinite(value) && value > 0 ? value : 0; }

// One allocation at most: tables format tens of thousands of cells for each refresh.
std::wstring Widen(const char* first, const char* last, std::wstring_view suffix = {}, std::wstring_view unit = {}) {
  std::wstring text(last - first + suffix.size() + unit.size(), L'\0');
  std::ranges::copy(unit, std::ranges::copy(suffix, std::copy(first, last, text.begin())).out);
  return text;
}

template <typename Integer>
std::wstring FormatInteger(Integer value) {
  // Room for the 20 characters of the longest 64-bit integer, minus sign included.
  char digits[24];
  return Widen(digits, std::to_chars(digits, std::end(digits), value).ptr);
}

// The value must stay below 100, since it is written as exactly two digits; the callers see to
// that with a remainder or a calendar field.
struct TwoDigitField {
  char separator;
  std::uint64_t value;
};

std::wstring FormatFields(std::uint64_t leading, std::initializer_list<TwoDigitField> fields) {
  char digits[40];
  char* end = std::to_chars(digits, std::end(digits), leading).ptr;
  for (const TwoDigitField& field : fields) {
    *end++ = field.separator;
    *end++ = static_cast<char>('0' + field.value / 10);
    *end++ = static_cast<char>('0' + field.value % 10);
  }
  return Widen(digits, end);
}

// Days, hours, minutes and seconds: 93784 seconds is "1:02:03:04". The days stand in front even
// when they are 0.
std::wstring FormatWholeSeconds(std::uint64_t seconds) {
  return FormatFields(seconds / kSecondsPerDay,
                      {{':', seconds / kSecondsPerHour % 24}, {':', seconds / 60 % 60}, {':', seconds % 60}});
}

using Units = std::array<std::wstring_view, 5>;

struct ScaledValue {
  double value;
  std::wstring_view unit;
  bool inSmallestUnit;
};

ScaledValue ScaleToUnit(double value, double step, const Units& units) {
  value = PositiveOrZero(value);
  std::size_t index = 0;
  // Stops at the last unit, where the value simply goes on growing. 1536 with a step of 1024
  // becomes 1.5 in the second unit.
  for (; value >= step && index + 1 < units.size(); ++index) value /= step;
  return {value, units[index], index == 0};
}

// The digits, then the suffix and the unit.
std::wstring FormatFixedInUnit(double value, int decimals, std::wstring_view suffix, std::wstring_view unit) {
  // The largest double has 309 digits before the point, and 340 characters leave room for its
  // sign, the point and up to 29 decimals. A text that does not fit ends in the dash.
  char digits[std::numeric_limits<double>::max_exponent10 + 32];
  const auto [end, error] = std::to_chars(digits, std::end(digits), value, std::chars_format::fixed, decimals);
  return error == std::errc{} ? Widen(digits, end, suffix, unit) : kDash;
}

// Some languages write a rate otherwise: "MB/s", "Mo/s".
std::wstring FormatRate(double value, int decimals, std::wstring_view english_unit) {
  return FormatFixedInUnit(value, decimals, L" ", TranslateLasting(english_unit));
}

}  // namespace

void SetTemperatureUnit(TemperatureUnit unit) { temperature_unit = unit; }
bool IsFahrenheit() { return temperature_unit == TemperatureUnit::kFahrenheit; }

std::wstring FormatFixed(double value, int decimals, std::wstring_view suffix) {
  return FormatFixedInUnit(value, decimals, suffix, {});
}

std::wstring FormatCount(std::uint64_t count) { return FormatInteger(count); }
std::wstring FormatInt(std::int64_t value) { return FormatInteger(value); }
std::wstring FormatPercent(double percent) { return FormatFixed(percent, 1, L"%"); }

std::wstring FormatOptionalPercent(std::optional<double> percent) {
  // Nothing measured gives the dash, which keeps it apart from a measured 0.
  return percent ? FormatPercent(PositiveOrZero(*percent)) : std::wstring(kDash);
}

std::wstring FormatBytes(double bytes) {
  static constexpr Units kUnits = {L" B", L" KB", L" MB", L" GB", L" TB"};
  const ScaledValue size = ScaleToUnit(bytes, 1024, kUnits);
  return FormatFixed(size.value, size.inSmallestUnit ? 0 : 1, size.unit);
}

std::wstring FormatByteRate(double bytes_per_second) {
  static constexpr Units kUnits = {N_(L"B/sec"), N_(L"KB/sec"), N_(L"MB/sec"), N_(L"GB/sec"), N_(L"TB/sec")};
  const ScaledValue rate = ScaleToUnit(bytes_per_second, 1024, kUnits);
  // Keeps about three digits: "512 B/sec", "1.50 KB/sec", "12.5 MB/sec", "250 MB/sec".
  if (rate.inSmallestUnit || rate.value >= 100) return FormatRate(rate.value, 0, rate.unit);
  return FormatRate(rate.value, rate.value >= 10 ? 1 : 2, rate.unit);
}

std::wstring FormatBitRate(double bytes_per_second) {
  static constexpr Units kUnits = {N_(L"bps"), N_(L"Kbps"), N_(L"Mbps"), N_(L"Gbps"), N_(L"Tbps")};
  // Bytes become bits and the step is 1000, as is usual for network speeds: 1250000 bytes per
  // second is "10.00 Mbps".
  const ScaledValue rate = ScaleToUnit(bytes_per_second * 8, 1000, kUnits);
  return FormatRate(rate.value, 2, rate.unit);
}

std::wstring FormatFrequency(double hertz) {
  if (!std::isfinite(hertz)) hertz = 0;
  if (hertz >= 1e9) return FormatFixed(hertz / 1e9, 2, L" GHz");
  if (hertz >= 1e6) return FormatFixed(hertz / 1e6, 0, L" MHz");
  return FormatFixed(hertz, 0, L" Hz");
}

std::wstring FormatTransferRate(double transfers_per_second) {
  // std::round() sends an exact half away from zero, so 2666.5 million transfers read "2667 MT/s".
  return FormatFixed(std::round(transfers_per_second / 1e6), 0, L" MT/s");
}

std::wstring FormatWatts(double watts) { return FormatFixed(watts, 1, L" W"); }
std::wstring FormatMilliseconds(double milliseconds) { return FormatFixed(milliseconds, 2, L" ms"); }

std::wstring FormatTemperature(double celsius) {
  return FormatFixed(InUserUnit(celsius), 1, IsFahrenheit() ? L" °F" : L" °C");
}

std::wstring FormatTemperatureWhole(double celsius) { return FormatFixed(InUserUnit(celsius), 0, L"°"); }

std::wstring FormatOptionalTemperature(std::optional<double> celsius) {
  return celsius ? FormatTemperature(*celsius) : TranslateText(L"Unavailable");
}

std::wstring FormatElapsed(std::uint64_t nanoseconds) {
  const std::uint64_t seconds = nanoseconds / kNsPerSecond;
  // From an hour on the hundredths are dropped, and hours are not turned into days: 65.43 seconds
  // is "1:05.43", 3725 seconds "1:02:05" and 25 hours "25:00:00".
  if (seconds >= kSecondsPerHour) {
    return FormatFields(seconds / kSecondsPerHour, {{':', seconds / 60 % 60}, {':', seconds % 60}});
  }
  return FormatFields(seconds / 60, {{':', seconds % 60}, {'.', nanoseconds / (kNsPerSecond / 100) % 100}});
}

std::wstring FormatUptime(std::uint64_t nanoseconds) { return FormatWholeSeconds(nanoseconds / kNsPerSecond); }

std::wstring FormatDuration(double seconds) {
  // A double beyond the range of the 64-bit integer must not be cast to it; 1e18 lies well below
  // the limit of about 1.8e19.
  constexpr double kLongest = 1e18;
  return FormatWholeSeconds(static_cast<std::uint64_t>(std::min(PositiveOrZero(seconds), kLongest)));
}

std::wstring FormatDate(std::uint64_t nanoseconds_since_1970) {
  // Whole days since the epoch, cut off in UTC, so the date can differ from the local one near
  // midnight.
  const std::chrono::days days(nanoseconds_since_1970 / kNsPerSecond / kSecondsPerDay);
  const std::chrono::year_month_day date{std::chrono::sys_days(days)};
  return FormatFields(static_cast<int>(date.year()),
                      {{'-', static_cast<unsigned>(date.month())}, {'-', static_cast<unsigned>(date.day())}});
}

std::wstring FormatYesNo(bool value) { return value ? N_(L"Yes") : N_(L"No"); }

std::wstring ReadingStatusText(ReadingStatus status) {
  switch (status) {
    case ReadingStatus::kValue:
    case ReadingStatus::kZero:
      return {};
    case ReadingStatus::kNotApplicable:
    case ReadingStatus::kUnsupported:
    case ReadingStatus::kFailed:
      return TranslateText(L"Unavailable");
    case ReadingStatus::kAccessDenied:
      return TranslateText(L"Access denied");
    case ReadingStatus::kStale:
      return TranslateText(L"Stale");
    default:
      return kDash;
  }
}

std::wstring ApplyReadingStatus(std::wstring text, ReadingStatus status) {
  if (core::StatusIsCurrent(status)) return text;
  // A stale reading keeps its value and gets a mark; with the other statuses that are not current,
  // the status text replaces the value.
  return status == ReadingStatus::kStale ? text + TranslateText(L" (stale)") : ReadingStatusText(status);
}

std::wstring FormatReadingBytesOrShare(const core::UnsignedReading& bytes, const core::UnsignedReading& total,
                                       bool as_share) {
  if (!as_share || !core::ReadingHasValue(bytes)) return FormatReadingBytes(bytes);
  const double whole = core::ReadingNumber(total).value_or(0);
  // Guards the division below. The total's own status then explains the cell, and a status of
  // kZero leaves it empty.
  if (whole == 0) return ReadingStatusText(total.status);
  return FormatReading(bytes, [whole](double part) { return FormatPercent(part * 100 / whole); });
}

std::wstring ProcessStateText(core::ProcessState state) {
  // Indexed by the state's number, so the order has to follow core::ProcessState; a number past
  // the end reads as "Unknown". The names stay in English and are translated at each call, because
  // the language can change.
  static constexpr std::array kNames = {N_(L"Running"),   N_(L"Sleeping"), N_(L"Stopped"),
                                        N_(L"Suspended"), N_(L"Zombie"),   N_(L"Not responding")};
  const auto index = static_cast<std::size_t>(state);
  return TranslateText(index < kNames.size() ? kNames[index] : N_(L"Unknown"));
}

}  // namespace zorv::host
