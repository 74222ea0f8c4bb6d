/*
 * Checks how energy meter metadata is parsed, how channel names are classified, and how successive
 * energy counts become power. Small helpers assemble metadata byte by byte, and the fixture serves
 * it through a fake device that answers control codes. Each call to the fixture's Collect advances
 * a simulated clock, so rates and intervals come out exactly without waiting. The tests change the
 * fake's fields between passes and compare what the telemetry state, which lives across those
 * passes, reports next.
 */
#include "providers/windows/hardware/energy_meters.h"

#include <gtest/gtest.h>

#include <cstring>

#include "providers/windows/hardware/emi_channel_names.h"
#include "tests/providers/windows/hardware/frame_check.h"

namespace zorv::providers {
namespace {

using core::ReadingStatus;

// Copies the value as it lies in memory, so the type argument fixes the field's width; callers
// name it wherever deduction would give another size.
template <typename T>
std::string Bytes(T value) {
  return {reinterpret_cast<const char*>(&value), sizeof(value)};
}

// Pads with zeros or cuts to exactly `units` characters, two bytes each, for fields of fixed
// width.
std::string Utf16(std::u16string text, std::size_t units) {
  text.resize(units);
  return {reinterpret_cast<const char*>(text.data()), units * 2};
}

// The prefix counts bytes, not characters, and no terminator follows: "One" is the number 6 and
// six bytes.
std::string Name(const std::u16string& name) {
  return Bytes<std::uint16_t>(name.size() * 2) + Utf16(name, name.size());
}
// 66 bytes: two fields of 16 characters and a 16-bit revision. The second text fills its field
// completely, so a reader that needs a terminating zero would run on into the revision.
std::string Hardware() { return Utf16(u"Acme", 16) + Utf16(u"Sixteen-letters!", 16) + Bytes<std::uint16_t>(7); }

// After the hardware part come a 16-bit channel count and, for each channel, a 32-bit unit and its
// name.
std::string Version2(const std::vector<std::u16string>& names, std::uint32_t unit = 0) {
  std::string bytes = Hardware() + Bytes<std::uint16_t>(names.size());
  for (const std::u16string& name : names) bytes += Bytes(unit) + Name(name);
  return bytes;
}

std::optional<EmiMetadata> Parse(const std::string& bytes, std::uint16_t version) {
  return ParseEmiMetadata(std::as_bytes(std::span(bytes)), version, "meter");
}

TEST(EmiMetadata, ReadsBothVersions) {
  // Version 1 has its unit in front and a single channel. As that has no name, it takes the
  // model's text.
  const auto first = Parse(Bytes<std::uint32_t>(0) + Hardware() + Name(u""), 1);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->oem, "Acme");
  EXPECT_EQ(first->revision, 7);
  EXPECT_EQ(first->channels.at(0).name, "Sixteen-letters!");

  // The unnamed channel is listed first, but its index 1 still tells its place in the metadata,
  // and its name counts from one. The two rails differ only in case, so their keys need the
  // running numbers 0 and 1.
  const auto second = Parse(Version2({u"Rail", u"", u"rail"}), 2);
  ASSERT_TRUE(second);
  ASSERT_EQ(second->channels.size(), 3U);
  EXPECT_EQ(second->channels[0].name, "Energy channel 2");
  EXPECT_EQ(second->channels[0].index, 1U);
  EXPECT_TRUE(second->channels[1].key.starts_with("channel-meter-rail-v2-0-"));
  EXPECT_TRUE(second->channels[2].key.starts_with("channel-meter-rail-v2-1-"));
}

TEST(EmiMetadata, RejectsEveryTruncationAndAnOddNameSize) {
  std::string bytes = Version2({u"One", u"Two"});
  for (std::size_t size = 0; size < bytes.size(); ++size) EXPECT_FALSE(Parse(bytes.substr(0, size), 2)) << size;
  // "Two" takes the last eight bytes, a two-byte size and six of text. This turns the low byte of
  // the size from 6 into 5, which is no whole number of characters.
  bytes[bytes.size() - 8] = 5;
  EXPECT_FALSE(Parse(bytes, 2));
}

TEST(EmiChannelNames, OnlyExplicitNamesCount) {
  using enum EmiChannelClass;
  // Words count whatever separates them, but further words such as "Fan" spoil a system name, and
  // "Package" without a CPU is not enough. The RAPL form needs a package number of acceptable size
  // and no core part.
  const std::pair<const char*, EmiChannelClass> cases[] = {
      {"System", kWholeSystem},           {"Total--System", kWholeSystem},     {"System Fan", kOther},
      {"Subsystem Power", kOther},        {"Package Power", kOther},           {"pkg of the CPU", kCpuPackage},
      {"RAPL_Package0_PKG", kCpuPackage}, {"RAPL_Package0_Core1_PKG", kOther}, {"RAPL_Package_PKG", kOther},
      {"RAPL_Package1000000_PKG", kOther}};
  for (const auto& [name, expected] : cases) EXPECT_EQ(ClassifyEmiChannel(name), expected) << name;
  EXPECT_EQ(EmiDomainCaption("DRAM"), "DRAM power");
  // A name that is no known domain comes back untouched, trailing space included.
  EXPECT_EQ(EmiDomainCaption("GPU Watts "), "GPU Watts ");
}

// Drives one telemetry state against a fake meter. Channels must be set before the first pass, and
// time moves only through Collect.
class EnergyMeters : public testing::Test {
 protected:
  void SetChannels(const std::vector<std::u16string>& names, std::uint32_t unit = 0) {
    metadata_ = Version2(names, unit);
    channel_count_ = names.size();
  }

  // A pass that many seconds later, in which every channel shows `energy`.
  EnergyMeterReadResult Collect(std::uint64_t energy, int seconds = 1, std::string_view package = "cpu:package:0") {
    energy_ = energy;
    // The same clock feeds the request, the steady time and the device's own timestamps, so all
    // three agree on how long a pass took.
    seconds_ += seconds;
    return state_.Collect(tests::OneSecondRequest(seconds_), seconds_ * core::kNsPerSecond, package);
  }

  // Two spellings of one instance, differing in case and separator, which must end up as a single
  // device.
  EmiEnumeration found_{{{"ACPI/Meter", L"path"}, {"acpi\\meter", L"the same again"}}, true};
  std::uint32_t open_error_ = 0;
  WindowsEnergyMeterTelemetryState state_{
      {[this](const std::stop_token&) { return found_; }, [this](const std::wstring&) { return Open(); }}};

 private:
  // The codes are answered with version 2, the metadata's size, the metadata, and the readings. An
  // unknown code gets an empty answer.
  std::string Answer(std::uint32_t code) const {
    if (code == 0x224000) return Bytes<std::uint16_t>(2);
    if (code == 0x224004) return Bytes<std::uint32_t>(metadata_.size());
    if (code == 0x224008) return metadata_;
    std::string pairs;
    // Each channel adds 16 bytes: the energy and a timestamp in 100 ns units, 10'000'000 to the
    // second.
    for (std::size_t i = 0; code == 0x22400C && i < channel_count_; ++i)
      pairs += Bytes(energy_) + Bytes(seconds_ * 10'000'000);
    return pairs;
  }

  platform::OpenedDevice Open() const {
    if (open_error_ != 0) return {.error = open_error_};
    return {[this](std::uint32_t code, core::ByteSpan, std::span<std::byte> output) {
      // Cut to the caller's buffer, so the copy cannot overrun it and the reported size is what
      // was really written.
      const std::string answer = Answer(code).substr(0, output.size());
      std::memcpy(output.data(), answer.data(), answer.size());
      return platform::DeviceReply{.size = answer.size()};
    }};
  }

  std::string metadata_;
  std::size_t channel_count_ = 0;
  std::uint64_t energy_ = 0;
  std::int64_t seconds_ = 0;
};

TEST_F(EnergyMeters, PowerNeedsTwoReadingsThatAdvance) {
  SetChannels({u"System Power"});
  EXPECT_EQ(Collect(500).systemPowerW.value().status, ReadingStatus::kPending);
  // A counter that runs backwards gives no power, but its reading becomes the new base for the
  // next pass.
  EXPECT_EQ(Collect(400).systemPowerW.value().status, ReadingStatus::kFailed);
  // 4'000'000'000 pWh are 14.4 J, which over 4 s make 3.6 W.
  const core::MetricReading watts = Collect(400 + 4'000'000'000, 4).systemPowerW.value();
  EXPECT_DOUBLE_EQ(watts.value.value(), 3.6);
  EXPECT_EQ(watts.provenance.windowNs, 4 * core::kNsPerSecond);

  // After a reset the next reading has no base to subtract, so the last value is shown as stale.
  // The pass after that finds no growth and reports a true zero.
  state_.Reset();
  const core::MetricReading kept = Collect(9'000'000'000).systemPowerW.value();
  EXPECT_EQ(kept.status, ReadingStatus::kStale);
  EXPECT_EQ(kept.value, watts.value);
  EXPECT_EQ(Collect(9'000'000'000).systemPowerW.value().status, ReadingStatus::kZero);
}

TEST_F(EnergyMeters, SaysWhyThereIsNoValue) {
  SetChannels({u"System"});
  Collect(1);
  open_error_ = 5;
  // The steps of twenty seconds are long enough for the changed error, and later the changed unit,
  // to be noticed.
  EXPECT_EQ(Collect(2, 20).systemPowerW.value().status, ReadingStatus::kAccessDenied);
  open_error_ = 0;
  SetChannels({u"System"}, 1);
  EXPECT_EQ(Collect(3, 20).systemPowerW.value().status, ReadingStatus::kUnsupported);
}

TEST_F(EnergyMeters, EachChannelFindsItsDevice) {
  SetChannels(
      {u"RAPL_Package0_PKG", u"RAPL_Package0_Core3_CORE", u"RAPL_Package1_Core0_CORE", u"System", u"System Power"});
  Collect(0);
  const EnergyMeterReadResult result = Collect(1'000'000'000);
  // Both "System" and "System Power" name the whole system, and with two candidates neither is
  // chosen.
  EXPECT_FALSE(result.systemPowerW);
  ASSERT_EQ(result.extras.devices.size(), 1U);
  EXPECT_EQ(result.extras.devices[0].name, "Acme Sixteen-letters!");

  std::vector<std::string> of_package;
  for (const auto& metric : result.extras.metricDescriptors) {
    if (metric.key.deviceId == "cpu:package:0") of_package.push_back(metric.caption);
  }
  // The core of package 1 must not be listed under package 0.
  EXPECT_EQ(of_package, (std::vector<std::string>{"Core 3 power", "CPU package power"}));
  const auto frame = tests::BuildCheckedFrame(result.extras);
  EXPECT_DOUBLE_EQ(frame->FindMetric("cpu:package:0", "cpu.package.power_w")->reading.value.value(), 3.6);

  // With no CPU package to attach to, each sample stays with the meter's own device.
  for (const auto& sample : Collect(0, 1, "").extras.samples)
    EXPECT_EQ(sample.key.deviceId, result.extras.devices[0].id);
}

TEST_F(EnergyMeters, OnlyACompleteEnumerationDropsAMeter) {
  SetChannels({u"DRAM"});
  Collect(0);
  found_ = {.complete = false};
  // At 11 s the search finds nothing but is incomplete, so the meter stays.
  EXPECT_EQ(Collect(0, 10).extras.samples.size(), 1U);
  found_.complete = true;
  // Only 9 s after the last search no new one is made; one second later it is, and being complete
  // it drops the meter.
  EXPECT_EQ(Collect(0, 9).extras.samples.size(), 1U);
  EXPECT_EQ(Collect(0, 1).extras.samples.size(), 0U);
}

}  // namespace
}  // namespace zorv::providers
