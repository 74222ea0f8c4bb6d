// A reading is a value together with whether it may be shown and where it came from. Producers never throw and
// never guess: a value that they cannot give is a status. Plain values, usable on any thread.
#pragma once

#include <cmath>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace zorv::core {

enum class ReadingStatus : std::uint8_t {
  kValue = 0,          // non-zero, true or not empty
  kZero = 1,           // zero, false or empty
  kNotApplicable = 2,  // nothing to report here
  kUnsupported = 3,    // the source does not offer it
  kAccessDenied = 4,
  kPending = 5,  // not collected yet, or a rate that needs a second pass
  kStale = 6,    // a value kept from an earlier pass
  kFailed = 7,   // the read failed, or gave nonsense
};

constexpr bool StatusIsCurrent(ReadingStatus status) {
  return status == ReadingStatus::kValue || status == ReadingStatus::kZero;
}
constexpr bool StatusCarriesValue(ReadingStatus status) {
  return StatusIsCurrent(status) || status == ReadingStatus::kStale;
}

// The dotted name of a producer, such as "windows.cpu". Always a literal, so that a reading allocates nothing.
class SourceId {
 public:
  constexpr SourceId() = default;
  consteval SourceId(const char* literal) : text_(literal) {}

  constexpr std::string_view View() const { return text_; }
  constexpr bool operator==(const SourceId& other) const { return View() == other.View(); }
  constexpr auto operator<=>(const SourceId& other) const { return View() <=> other.View(); }

 private:
  const char* text_ = "";
};

enum class ProvenanceFlag : std::uint8_t { kPrimary = 0, kSecondary = 1, kUnstamped = 3 };

struct Provenance {
  SourceId source;
  std::uint64_t sequence = 0;  // of the pass that produced the value; 0 for none
  std::int64_t timeNs = 0;     // steady clock
  std::int64_t windowNs = 0;   // the span that the pass covers
  ProvenanceFlag flag = ProvenanceFlag::kUnstamped;

  bool operator==(const Provenance&) const = default;

  // Whether the value belongs to the given sample, or was measured over a span that contains it.
  constexpr bool Covers(std::uint64_t sample_sequence, std::int64_t sample_time_ns) const {
    if (sample_sequence == 0 || sequence == 0 || sequence == sample_sequence) return true;
    return windowNs != 0 && timeNs != 0 && sample_time_ns >= timeNs && sample_time_ns - timeNs <= windowNs;
  }
};

template <typename T>
constexpr bool IsFiniteValue(const T& value) {
  if constexpr (std::is_floating_point_v<T>) return std::isfinite(value);
  return true;
}

template <typename T>
struct Reading {
  std::optional<T> value;
  // The status lives in the provenance's padding: a snapshot holds tens of thousands of readings.
  [[no_unique_address]] Provenance provenance;
  ReadingStatus status = ReadingStatus::kPending;

  bool operator==(const Reading&) const = default;

  bool IsConsistent() const {
    if (!value) return !StatusCarriesValue(status);
    return StatusCarriesValue(status) && IsFiniteValue(*value) && (status != ReadingStatus::kZero || *value == T{});
  }

  // Keeps the value, if there is one, as a memory of an earlier pass.
  void MarkStale() {
    if (StatusIsCurrent(status)) status = ReadingStatus::kStale;
  }
};

using MetricReading = Reading<double>;
using UnsignedReading = Reading<std::uint64_t>;
using IntReading = Reading<std::int32_t>;
using FlagReading = Reading<bool>;
using TextReading = Reading<std::string>;

// A status without a value. It converts to a reading of any kind.
struct AbsentReading {
  ReadingStatus status;
  Provenance provenance;

  template <typename T>
  operator Reading<T>() const {
    return {.provenance = provenance, .status = status};
  }
};

inline AbsentReading MakeMetricReadingWithStatus(ReadingStatus status, const Provenance& provenance) {
  return {status, provenance};
}
inline AbsentReading MakePendingReading(const Provenance& provenance) { return {ReadingStatus::kPending, provenance}; }

template <typename T>
Reading<T> MakeReading(T value, const Provenance& provenance) {
  if (!IsFiniteValue(value)) return MakeMetricReadingWithStatus(ReadingStatus::kFailed, provenance);
  const ReadingStatus status = value == T{} ? ReadingStatus::kZero : ReadingStatus::kValue;
  return {std::move(value), provenance, status};
}

inline MetricReading MakeMetricReadingFromDouble(double value, const Provenance& provenance) {
  return MakeReading(value, provenance);
}
inline UnsignedReading MakeMetricReadingFromUnsigned(std::uint64_t value, const Provenance& provenance) {
  return MakeReading(value, provenance);
}
inline TextReading MakeMetricReadingFromText(std::string text, const Provenance& provenance) {
  return MakeReading(std::move(text), provenance);
}
inline FlagReading MakeFlagReadingFromBool(bool value, const Provenance& provenance) {
  return MakeReading(value, provenance);
}
inline IntReading MakeIntReading(std::int32_t value, const Provenance& provenance) {
  return MakeReading(value, provenance);
}

// A stale reading: a value that an earlier pass produced.
inline MetricReading MakeMetricReadingWithProvenance(double value, const Provenance& provenance) {
  MetricReading reading = MakeReading(value, provenance);
  reading.MarkStale();
  return reading;
}

inline TextReading TextReadingOrUnavailable(const Provenance& provenance, std::string text) {
  if (text.empty()) return MakeMetricReadingWithStatus(ReadingStatus::kUnsupported, provenance);
  return MakeReading(std::move(text), provenance);
}
inline TextReading TextReadingOrPending(const Provenance& provenance, std::string text) {
  if (text.empty()) return MakePendingReading(provenance);
  return MakeReading(std::move(text), provenance);
}

template <typename T>
bool ReadingHasValue(const Reading<T>& reading) {
  return StatusCarriesValue(reading.status) && reading.value.has_value();
}

template <typename T>
bool ReadingHasFiniteValue(const Reading<T>& reading) {
  return ReadingHasValue(reading) && IsFiniteValue(*reading.value);
}

// The value of a reading that may be shown, stale or not.
template <typename T>
std::optional<T> ReadingValue(const Reading<T>& reading) {
  return ReadingHasFiniteValue(reading) ? reading.value : std::nullopt;
}

template <typename T>
std::optional<double> ReadingNumber(const Reading<T>& reading) {
  if (!ReadingHasFiniteValue(reading)) return std::nullopt;
  return static_cast<double>(*reading.value);
}

// The number only if it was measured for the given sample; a stale one never was.
template <typename T>
std::optional<double> CurrentReadingNumber(const Reading<T>& reading, std::uint64_t sequence, std::int64_t time_ns) {
  if (!StatusIsCurrent(reading.status) || !reading.provenance.Covers(sequence, time_ns)) return std::nullopt;
  return ReadingNumber(reading);
}

template <typename T>
MetricReading AsMetricReading(const Reading<T>& reading) {
  MetricReading result{.provenance = reading.provenance, .status = reading.status};
  if (reading.value) result.value = static_cast<double>(*reading.value);
  return result;
}

}  // namespace zorv::core
