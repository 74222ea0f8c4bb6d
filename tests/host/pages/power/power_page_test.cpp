/*
 * Builds telemetry frames by hand and compares the rows and texts made from them with literal
 * strings. A fixture test fills one frame through AddDevice and AddMetric, then calls Lines, which
 * runs PowerAndFreqRows and flattens each row into a line. The expansion state lasts from one call
 * of Lines to the next and is changed by them, so the order of calls within a test matters.
 * Sorting and value texts are checked directly, without a frame.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "host/pages/power/sensor_rows.h"
#include "host/pages/power/sensor_tree.h"
#include "host/pages/power/telemetry_text.h"
#include "host/render/text.h"

namespace zorv::host {
namespace {

using Class = core::HardwareDeviceClass;
using Group = core::HardwareMetricGroup;
using Unit = core::HardwareMetricUnit;
using testing::ElementsAre;

// Devices and metrics are added in the order of their ids.
class SensorRowsTest : public testing::Test {
 protected:
  // The parent may be added later than its children, as the processor package is below, and need
  // not be in the frame at all.
  void AddDevice(const char* id, Class device_class, const char* name, const char* parent = "system") {
    frame_.devices.push_back({id, parent, device_class, name});
  }
  // The returned sample lets a test set further fields at once, such as an extreme. Do not hold it
  // across another AddMetric, which may move the samples.
  core::HardwareMetricSample& AddMetric(const char* device, const char* id, const char* caption, Group group, Unit unit,
                                        double value) {
    frame_.metricDescriptors.push_back({{device, id}, caption, group, unit});
    return frame_.samples.emplace_back(core::MetricKey{device, id}, core::MakeMetricReadingFromDouble(value, {}));
  }

  // Without the root, which bears this computer's name.
  std::vector<std::wstring> Lines() {
    // The four cells are the label, the value, the minimum and the maximum. ">>CPU 10:
    // Busy|10.0%||" is thus a row of depth 3 with both extremes empty, and a final "!" marks an
    // action row.
    std::vector<std::wstring> lines;
    for (const DisplayRow& row : PowerAndFreqRows(frame_, expansion_)) {
      if (row.depth > 0)
        lines.push_back(std::wstring(row.depth - 1, L'>') + JoinTexts(row.cells, L"|") +
                        (row.isActionRow ? L"!" : L""));
    }
    return lines;
  }

  core::HardwareTelemetryFrame frame_;
  SensorExpansion expansion_;
};

// The logical processors get no rows of their own. Their load goes under the package's
// Utilization, with the device's name put before a caption that lacks it: "Busy" becomes "CPU 10:
// Busy", while "CPU 9 busy" stays. The two devices that are each other's parent are dropped, as
// are the nominal, limit and policy figures. The device named by a bare GUID goes too, but its
// child Memory still shows.
TEST_F(SensorRowsTest, CoresFoldIntoTheirPackageAndNoiseIsLeftOut) {
  AddDevice("cpu:logical:0:10", Class::kLogicalProcessor, "CPU 10", "cpu:package:0");
  AddDevice("cpu:logical:0:9", Class::kLogicalProcessor, "CPU 9", "cpu:package:0");
  AddDevice("cpu:package:0", Class::kCpuPackage, "CPU");
  AddDevice("loop:a", Class::kOther, "A", "loop:b");
  AddDevice("loop:b", Class::kOther, "B", "loop:a");
  AddDevice("meter", Class::kOther, " {0A1B2C3D-0000-1111-2222-333344445555} ");
  AddDevice("orphan", Class::kMemory, "Memory", "meter");
  AddMetric("cpu:logical:0:10", "busy_pct", "Busy", Group::kUtilization, Unit::kPercent, 10);
  AddMetric("cpu:logical:0:9", "base_hz", "Nominal", Group::kClocks, Unit::kHertz, 1);
  AddMetric("cpu:logical:0:9", "busy_pct", "CPU 9 busy", Group::kUtilization, Unit::kPercent, 9);
  AddMetric("cpu:package:0", "cpu.package.frequency.average_reported_hz", "Clock", Group::kClocks, Unit::kHertz, 3.6e9);
  AddMetric("cpu:package:0", "limit_hz", "Maximum clock", Group::kClocks, Unit::kHertz, 5e9);
  AddMetric("cpu:package:0", "policy_pct", "Policy", Group::kLevels, Unit::kPercent, 5);
  EXPECT_THAT(Lines(), ElementsAre(L"CPU|3.60 GHz||", L">Utilization|||", L">Clocks|3.60 GHz||", L"Memory|||"));

  // The first call left the keys of the foldable rows in this map, so setting each to true opens
  // them for the second.
  for (auto& [key, expanded] : expansion_.expanded) expanded = true;
  EXPECT_THAT(Lines(), ElementsAre(L"CPU|3.60 GHz||", L">Utilization|||", L">>CPU 10: Busy|10.0%||",
                                   L">>CPU 9 busy|9.0%||", L">Clocks|3.60 GHz||", L">>Clock|3.60 GHz||", L"Memory|||"));
}

TEST_F(SensorRowsTest, AProbeKeepsDisksOpenUntilItsResultsShow) {
  AddDevice("disk", Class::kStorage, "Disk");
  AddMetric("disk", "storage.health.critical_warning", "Warning", Group::kSmart, Unit::kNumber, 0);
  EXPECT_THAT(Lines(), ElementsAre(L"Disk|||"));

  // The pending flag opens the disk without a click. It must outlast this call, since a critical
  // warning alone does not count as the probe's result.
  expansion_.smartProbeExpandPending = true;
  EXPECT_THAT(Lines(), ElementsAre(L"Disk|||", L">SMART|||!", L">>Warning|0||"));
  EXPECT_TRUE(expansion_.smartProbeExpandPending);

  // The wear figure is such a result: the action mark goes, the rows stay open and the flag is
  // cleared.
  AddMetric("disk", "storage.health.wear_pct", "Wear", Group::kSmart, Unit::kPercent, 2);
  EXPECT_THAT(Lines(), ElementsAre(L"Disk|||", L">SMART|||", L">>Warning|0||", L">>Wear|2.0%||"));
  EXPECT_FALSE(expansion_.smartProbeExpandPending);
}

// The folded device's own row joins the minimum of one zone, 35, with the maximum of the other,
// 70, and leaves the value cell empty.
TEST_F(SensorRowsTest, ThermalZonesShowTheirRange) {
  constexpr char kZones[] = "system/acpi-thermal-zones";
  AddDevice(kZones, Class::kSensors, "Zones");
  AddMetric(kZones, "a_c", "A", Group::kTemperatures, Unit::kCelsius, 40).minimum = 35;
  AddMetric(kZones, "b_c", "B", Group::kTemperatures, Unit::kCelsius, 55).maximum = 70;
  EXPECT_THAT(Lines(), ElementsAre(L"Zones||35.0 °C|70.0 °C"));
}

TEST(NaturalTextLess, IsAStrictOrder) {
  // Letter case is ignored, or "CPU 9" would precede "cpu 1". Leading zeros decide only between
  // texts otherwise equal: "a1" precedes "a01", yet "a00001a" precedes "a1b" because a precedes b.
  constexpr std::string_view kAscending[] = {"a1", "a01", "a0001", "a00001a", "a1b", "cpu 1", "CPU 9", "CPU 10"};
  // Comparing each text with itself and in both directions also catches an order that calls equal
  // texts less.
  for (std::size_t i = 0; i < std::size(kAscending); ++i) {
    for (std::size_t j = 0; j < std::size(kAscending); ++j) {
      EXPECT_EQ(NaturalTextLess(kAscending[i], kAscending[j]), i < j) << kAscending[i] << " against " << kAscending[j];
    }
  }
}

TEST(TelemetryText, FollowsTheUnit) {
  // From an hour on, seconds gain a second form in days and hours. 90061 s is 86400 + 3600 + 61,
  // so 1 d 1 h with the rest dropped; 86460 s has no full hour and shows the day alone.
  const std::tuple<double, Unit, const wchar_t*> cases[] = {{3.0000004, Unit::kNumber, L"3"},
                                                            {3.25, Unit::kNumber, L"3.25"},
                                                            {1.2, Unit::kVolts, L"1.200 V"},
                                                            {999, Unit::kHertz, L"999 Hz"},
                                                            {1000, Unit::kHertz, L"1.0 kHz"},
                                                            {1500, Unit::kBitsPerSecond, L"1.5 Kb/s"},
                                                            {59, Unit::kSeconds, L"59.0 s"},
                                                            {-3600, Unit::kSeconds, L"-3600.0 s (-1 h)"},
                                                            {90'061, Unit::kSeconds, L"90061.0 s (1 d 1 h)"},
                                                            {86'460, Unit::kSeconds, L"86460.0 s (1 d)"},
                                                            {NAN, Unit::kWatts, L"—"}};
  for (const auto& [value, unit, text] : cases) EXPECT_EQ(TelemetryValueText(value, unit), text);

  const core::HardwareMetricSample stale = {.reading = core::MakeMetricReadingWithProvenance(41.5, {})};
  EXPECT_EQ(MetricValueText({.unit = Unit::kCelsius}, &stale), L"41.5 °C (stale)");
  // Tracking statistics is not enough for a figure: this sample has no minimum set, so the text is
  // a dash.
  EXPECT_EQ(MetricExtremeText({.tracksStatistics = true}, &stale, &core::HardwareMetricSample::minimum), L"—");
}

}  // namespace
}  // namespace zorv::host
