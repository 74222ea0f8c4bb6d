// Numbers and readings as the user sees them. A reading without a value gives the text of its status, and a stale
// one is marked. Usable from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/model/process_snapshot.h"
#include "core/model/reading.h"
#include "host/render/text.h"
#include "host/render/translation.h"
#include "host/settings/appearance.h"

namespace zorv::core {
struct SystemSnapshot;
}

namespace zorv::host {

inline constexpr wchar_t kDash[] = L"—";

void SetTemperatureUnit(TemperatureUnit unit);
bool IsFahrenheit();

// As "%.*f" would, several times faster.
std::wstring FormatFixed(double value, int decimals, std::wstring_view suffix = {});
std::wstring FormatCount(std::uint64_t count);
std::wstring FormatInt(std::int64_t value);
std::wstring FormatPercent(double percent);                         // 12.5%
std::wstring FormatOptionalPercent(std::optional<double> percent);  // a dash for nothing, and never below zero
std::wstring FormatBytes(double bytes);                             // 1.5 MB
std::wstring FormatByteRate(double bytes_per_second);               // 1.50 MB/sec
std::wstring FormatBitRate(double bytes_per_second);                // 12.00 Mbps
std::wstring FormatFrequency(double hertz);                         // 3.60 GHz
std::wstring FormatTransferRate(double transfers_per_second);       // 3200 MT/s
std::wstring FormatWatts(double watts);                             // 4.5 W
std::wstring FormatMilliseconds(double milliseconds);               // 0.25 ms
std::wstring FormatTemperature(double celsius);                     // 41.5 °C, in the user's unit
std::wstring FormatTemperatureWhole(double celsius);                // 42°
std::wstring FormatOptionalTemperature(std::optional<double> celsius);
std::wstring FormatElapsed(std::uint64_t nanoseconds);          // 2:03.45, and from an hour on 1:02:03
std::wstring FormatUptime(std::uint64_t nanoseconds);           // 3:01:02:03
std::wstring FormatDuration(double seconds);                    // likewise
std::wstring FormatDate(std::uint64_t nanoseconds_since_1970);  // 2024-02-29, in UTC
std::wstring FormatYesNo(bool value);                           // in English

std::wstring ReadingStatusText(core::ReadingStatus status);
std::wstring ApplyReadingStatus(std::wstring text, core::ReadingStatus status);

template <typename T, typename Format>
std::wstring FormatReading(const core::Reading<T>& reading, Format format) {
  if (core::ReadingHasValue(reading)) return ApplyReadingStatus(format(*reading.value), reading.status);
  return core::StatusIsCurrent(reading.status) ? kDash : ReadingStatusText(reading.status);
}

// A figure follows its label as a word does ("Swap 1.5 GB"), while a reading's state is said of it ("Swap:
// Unavailable"), so a label that a reading follows comes with a pattern for each.
struct LabelPatterns {
  const wchar_t* figure;
  const wchar_t* state;
};

template <typename T, typename Format>
std::wstring FormatLabeledReading(const LabelPatterns& patterns, const core::Reading<T>& reading, Format format) {
  const std::wstring text = FormatReading(reading, format);
  const bool is_state = !core::ReadingHasValue(reading) && text != kDash;
  return FormatPlaceholders(is_state ? patterns.state : patterns.figure, {text});
}

// Formats a reading of any type that `Format` takes. Converts to a function pointer, for tables of columns.
template <auto Format>
inline constexpr auto kReadingFormatter =
    []<typename T>(const core::Reading<T>& reading) -> std::wstring { return FormatReading(reading, Format); };

inline constexpr auto FormatReadingText = kReadingFormatter<Utf8ToWide>;
inline constexpr auto FormatReadingCount = kReadingFormatter<FormatCount>;
inline constexpr auto FormatReadingInt = kReadingFormatter<FormatInt>;
inline constexpr auto FormatReadingPercent = kReadingFormatter<FormatPercent>;
inline constexpr auto FormatReadingBytes = kReadingFormatter<FormatBytes>;
inline constexpr auto FormatReadingByteRate = kReadingFormatter<FormatByteRate>;
inline constexpr auto FormatReadingBitRate = kReadingFormatter<FormatBitRate>;
inline constexpr auto FormatReadingFrequency = kReadingFormatter<FormatFrequency>;
inline constexpr auto FormatReadingTransferRate = kReadingFormatter<FormatTransferRate>;
inline constexpr auto FormatReadingWatts = kReadingFormatter<FormatWatts>;
inline constexpr auto FormatReadingMilliseconds = kReadingFormatter<FormatMilliseconds>;
inline constexpr auto FormatReadingTemperature = kReadingFormatter<FormatTemperature>;
inline constexpr auto FormatReadingElapsed = kReadingFormatter<FormatElapsed>;
inline constexpr auto FormatReadingDuration = kReadingFormatter<FormatDuration>;
inline constexpr auto FormatReadingDate = kReadingFormatter<FormatDate>;
inline constexpr auto FormatReadingYesNo = kReadingFormatter<FormatYesNo>;

std::wstring FormatReadingBytesOrShare(const core::UnsignedReading& bytes, const core::UnsignedReading& total,
                                       bool as_share);

std::wstring ProcessStateText(core::ProcessState state);

}  // namespace zorv::host
