/*
 * Checks the text made from measured values: units and precision, readings without a value,
 * translated patterns, link speeds and telemetry hints. Count and Absent build many of the
 * readings that the cases feed in. The temperature unit and the language are settings shared by
 * the formatters, so a test that changes one must put it back.
 */
#include "host/render/value_format.h"

#include <gtest/gtest.h>

#include <limits>

#include "host/render/device_text.h"
#include "host/render/telemetry_hint.h"
#include "host/render/translation.h"

namespace zorv::host {
namespace {

using core::ReadingStatus;

constexpr double kInfinity = std::numeric_limits<double>::infinity();
// The elapsed, uptime and date formatters take nanoseconds, so this is one second.
constexpr std::uint64_t kSecond = 1'000'000'000;

core::UnsignedReading Count(std::uint64_t value) { return core::MakeReading(value, {}); }
core::UnsignedReading Absent(ReadingStatus status) { return core::MakeMetricReadingWithStatus(status, {}); }

// A byte rate from 1 KB up keeps two decimals below 10, one below 100 and none from there: 1.50,
// 10.0, 100. Bit rates take bytes and step by 1000, so 124 gives 992 bps and 125 gives 1.00 Kbps.
// Sizes stop at TB, so 2^51 bytes show as 2048.0 TB.
TEST(ValueFormat, ChangesUnitAndPrecisionAtTheBoundaries) {
  // Elapsed time is cut, not rounded: one nanosecond short of an hour shows 59:59.99. 90061
  // seconds are one day, hour, minute and second. The date is taken at the last second of a leap
  // day in UTC.
  const std::pair<std::wstring, const wchar_t*> cases[] = {
      {FormatBytes(-5), L"0 B"},
      {FormatBytes(kInfinity), L"0 B"},
      {FormatBytes(1023), L"1023 B"},
      {FormatBytes(1024), L"1.0 KB"},
      {FormatBytes(0x1p51), L"2048.0 TB"},
      {FormatByteRate(5), L"5 B/sec"},
      {FormatByteRate(1536), L"1.50 KB/sec"},
      {FormatByteRate(10 * 1024), L"10.0 KB/sec"},
      {FormatByteRate(100 * 1024), L"100 KB/sec"},
      {FormatBitRate(124), L"992.00 bps"},
      {FormatBitRate(125), L"1.00 Kbps"},
      {FormatBitRate(1.5e6), L"12.00 Mbps"},
      {FormatFrequency(kInfinity), L"0 Hz"},
      {FormatFrequency(999e6), L"999 MHz"},
      {FormatFrequency(1e9), L"1.00 GHz"},
      {FormatTransferRate(3199.5e6), L"3200 MT/s"},
      {FormatOptionalPercent(-3), L"0.0%"},
      {FormatOptionalPercent(std::nullopt), kDash},
      {FormatElapsed(3600 * kSecond - 1), L"59:59.99"},
      {FormatElapsed(100 * 3600 * kSecond), L"100:00:00"},
      {FormatUptime(90'061 * kSecond), L"1:01:01:01"},
      {FormatDuration(-1), L"0:00:00:00"},
      {FormatDate(1'709'251'199 * kSecond), L"2024-02-29"},
  };
  for (const auto& [actual, expected] : cases) EXPECT_EQ(actual, expected);
}

TEST(ValueFormat, NeverShowsANumberThatAReadingLacks) {
  EXPECT_EQ(FormatReadingBytes(Absent(ReadingStatus::kPending)), kDash);
  // The status claims a value but none is there, so the status alone must not decide.
  EXPECT_EQ(FormatReadingBytes(Absent(ReadingStatus::kValue)), kDash);
  EXPECT_EQ(FormatReadingBytes(Absent(ReadingStatus::kAccessDenied)), L"Access denied");
  EXPECT_EQ(FormatReadingBytes(Absent(ReadingStatus::kStale)), L"Stale");

  core::UnsignedReading reading = Count(UINT64_MAX);
  reading.MarkStale();
  EXPECT_EQ(FormatReadingCount(reading), L"18446744073709551615 (stale)");
  // The value is still set, yet a failed status must hide it.
  reading.status = ReadingStatus::kFailed;
  EXPECT_EQ(FormatReadingCount(reading), L"Unavailable");

  EXPECT_EQ(FormatReadingBytesOrShare(Count(1), Count(8), true), L"12.5%");
  // There is no share of a zero total, so the text is empty.
  EXPECT_EQ(FormatReadingBytesOrShare(Count(1), Count(0), true), L"");
  EXPECT_EQ(FormatReadingBytesOrShare(Count(1), Absent(ReadingStatus::kAccessDenied), true), L"Access denied");
}

TEST(ValueFormat, FollowsTheTemperatureUnit) {
  SetTemperatureUnit(TemperatureUnit::kFahrenheit);
  // The input is in Celsius: 37.5 * 9 / 5 + 32 = 99.5.
  EXPECT_EQ(FormatTemperature(37.5), L"99.5 °F");
  EXPECT_EQ(FormatTemperatureWhole(100), L"212°");
  SetTemperatureUnit(TemperatureUnit::kCelsius);
  EXPECT_EQ(FormatTemperature(37.5), L"37.5 °C");
}

// A rate's unit is written as the language writes it. A figure follows its label as a word does, and a reading's state
// is said of its label, in the form the language gives that.
TEST(ValueFormat, WritesUnitsAndStatesAsTheLanguageDoes) {
  // The first pattern joins the label to a figure or the pending dash, the second to a state such
  // as Unavailable. Both are held in English from before a language is set, so translation has to
  // happen in each FormatLabeledReading call.
  const LabelPatterns swap = {N_(L"Swap %1"), N_(L"Swap: %1")};
  core::UnsignedReading stale = Count(1536ull << 20);
  stale.MarkStale();
  const struct {
    const char* language;
    const wchar_t *rate, *bits, *link, *figure, *state, *pending, *stale;
  } cases[] = {
      {"", L"1.50 MB/sec", L"12.00 Mbps", L"2.5 Gbps", L"Swap 1.5 GB", L"Swap: Unavailable", L"Swap —",
       L"Swap 1.5 GB (stale)"},
      {"de", L"1.50 MB/s", L"12.00 MBit/s", L"2.5 GBit/s", L"Ausgelagert 1.5 GB", L"Ausgelagert: Nicht verfügbar",
       L"Ausgelagert —", L"Ausgelagert 1.5 GB (veraltet)"},
      {"fr", L"1.50 Mo/s", L"12.00 Mbits/s", L"2.5 Gbits/s", L"Échange 1.5 GB", L"Échange : Indisponible", L"Échange —",
       L"Échange 1.5 GB (périmé)"},
      {"zh-Hans", L"1.50 MB/秒", L"12.00 Mbps", L"2.5 Gbps", L"交换 1.5 GB", L"交换：不可用", L"交换 —",
       L"交换 1.5 GB (已过时)"},
  };
  for (const auto& expected : cases) {
    SCOPED_TRACE(expected.language);
    SetUiLanguage(expected.language);
    EXPECT_EQ(FormatByteRate(1.5 * (1 << 20)), expected.rate);
    // The rate is in bytes: 1.5e6 * 8 = 12e6 bits. The link speed below is already in bits.
    EXPECT_EQ(FormatBitRate(1.5e6), expected.bits);
    EXPECT_EQ(FormatLinkSpeed(Count(2'500'000'000), {}, {}, {}), expected.link);
    EXPECT_EQ(FormatLabeledReading(swap, Count(1536ull << 20), FormatBytes), expected.figure);
    EXPECT_EQ(FormatLabeledReading(swap, Absent(ReadingStatus::kFailed), FormatBytes), expected.state);
    EXPECT_EQ(FormatLabeledReading(swap, Absent(ReadingStatus::kPending), FormatBytes), expected.pending);
    EXPECT_EQ(FormatLabeledReading(swap, stale, FormatBytes), expected.stale);
  }
  SetUiLanguage("");
}

TEST(DeviceText, LinkSpeedShowsTheBusierDirection) {
  const auto rate = [](double value) { return core::MakeReading(value, {}); };
  const core::TextReading type = core::MakeMetricReadingFromText("Ethernet", {});
  // 31.25e6 bytes are 250e6 bits, 10% of the link. The two directions are not added, which would
  // give 10.3%.
  EXPECT_EQ(FormatLinkSpeed(Count(2'500'000'000), type, rate(1e6), rate(31.25e6)), L"Ethernet · 2.5 Gbps · 10.0%");
  EXPECT_EQ(FormatLinkSpeed(Count(100'000'000), {}, {}, {}), L"100 Mbps");
  // Zero speed yields no text at all, so no share of it is shown.
  EXPECT_EQ(FormatLinkSpeed(Count(0), type, rate(1), rate(1)), std::nullopt);
}

TEST(TelemetryHints, OfferTheLinkOrElevation) {
  core::SystemSnapshot snapshot;
  EXPECT_EQ(CpuTelemetryHint(snapshot), TelemetryHint{});

  // A reference into the snapshot, so the changes below reach the hints without storing the entry
  // again.
  core::CapabilityEntry& processor = snapshot.capabilities["cpu.package.telemetry"];
  processor = {core::Availability::kUnavailable, "Get it (https://example.org/a.html). Then restart."};
  EXPECT_EQ(CpuTelemetryHint(snapshot).link, L"https://example.org/a.html");
  EXPECT_TRUE(CpuTelemetryHint(snapshot).text.ends_with(L"see example.org/a.html"));
  // An address without a scheme in the text still gives a link with https.
  processor.mechanism = "It needs an add-on; see www.example.org/sdk.html";
  EXPECT_EQ(CpuTelemetryHint(snapshot).link, L"https://www.example.org/sdk.html");

  processor.availability = core::Availability::kAccessDenied;
  EXPECT_TRUE(CpuTelemetryHint(snapshot).elevate);
  snapshot.capabilities["thermal.sensors"] = {core::Availability::kLimited, "One zone"};
  EXPECT_EQ(ThermalTelemetryHint(snapshot), L"The temperature sensors have not reported yet.");
  snapshot.capabilities["thermal.sensors"].availability = core::Availability::kUnavailable;
  // When the sensors are unavailable, the thermal hint repeats the processor's text instead of one
  // of its own.
  EXPECT_EQ(ThermalTelemetryHint(snapshot), CpuTelemetryHint(snapshot).text);
}

// The capabilities' texts name the mechanisms in English, for System Info; a hint says what they mean.
TEST(TelemetryHints, SayWhatTheMechanismsMeanInTheUsersLanguage) {
  SetUiLanguage("de");
  core::SystemSnapshot snapshot;
  snapshot.capabilities["cpu.package.telemetry"] = {core::Availability::kUnavailable, "Intel Dynamic Tuning is absent"};
  snapshot.capabilities["thermal.sensors"] = {core::Availability::kNotApplicable, "No ACPI thermal zones"};
  const std::wstring processor = CpuTelemetryHint(snapshot).text;
  EXPECT_EQ(processor, TranslateText(L"Windows reports no CPU package temperature or power here. System Info shows why "
                                     L"under Capabilities."));
  EXPECT_EQ(ThermalTelemetryHint(snapshot), processor);
  // Without a processor entry the thermal hint has to use its own text.
  snapshot.capabilities.erase("cpu.package.telemetry");
  snapshot.capabilities["thermal.sensors"].availability = core::Availability::kAccessDenied;
  const std::wstring thermal = ThermalTelemetryHint(snapshot);
  EXPECT_EQ(thermal, TranslateText(L"Windows reports no temperatures here. System Info shows why under Capabilities."));
  for (const std::wstring& hint : {processor, thermal}) {
    // TranslateText gives back the English when it has no translation, so the comparisons above
    // would pass even then. This check catches that.
    EXPECT_EQ(hint.find(L"Windows reports"), std::wstring::npos) << "not translated";
    EXPECT_EQ(hint.find(L"ACPI"), std::wstring::npos);
  }
  SetUiLanguage("");
}

}  // namespace
}  // namespace zorv::host
