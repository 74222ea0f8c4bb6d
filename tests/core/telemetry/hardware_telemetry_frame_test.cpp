/*
 * Pins down three steps on the way from hardware names to a displayed temperature: how ids are
 * encoded, when a frame counts as valid, and which sensor becomes the hotspot. The validity test
 * starts from one sound frame and damages a new copy for each defect, so a failure points at one
 * rule. The hotspot tests take the whole path: sensors become extras, extras become a frame
 * through BuildHardwareTelemetryFrame, and ThermalHotspotReading reads that frame from a snapshot.
 */
#include "core/telemetry/hardware_telemetry_frame.h"

#include <gtest/gtest.h>

#include "core/telemetry/frame_validity.h"
#include "core/telemetry/thermal_hotspot.h"
#include "tests/support/full_machine.h"

namespace zorv::core {
namespace {

TEST(TelemetryIds, EncodeWhatCouldBeMistakenForStructure) {
  // Backslash, space, slash, percent and the byte C3 become %5C, %20, %2F, %25 and %C3. The colon
  // stays although it also separates the kind from the name.
  EXPECT_EQ(MakeDeviceId({DeviceKind::kStorage, "C:\\Disk 1/%\xC3-._"}), "storage:C:%5CDisk%201%2F%25%C3-._");
  EXPECT_EQ(MakeDeviceId({DeviceKind::kGpu, ""}), "gpu:unknown");
  // A kind outside the known values still gives an id, with the prefix "device".
  EXPECT_EQ(MakeDeviceId({DeviceKind{42}, "x"}), "device:x");
  EXPECT_EQ(MakeDeviceId({DeviceKind::kThermal, "x"}), "system");
}

TEST(TelemetryFrame, IsInvalidWhenAnyPromiseIsBroken) {
  const HardwareTelemetryFrame sound = *tests::MakeFullMachineSnapshot()->telemetry;
  ASSERT_TRUE(IsFrameValid(sound));
  // With a single observation the mean equals the minimum, so the case below that takes 1 from the
  // mean is sure to fall under it.
  ASSERT_EQ(sound.samples[0].observationCount, 1u);

  // The lambdas capture nothing, which is what lets them convert to plain function pointers.
  const std::pair<const char*, void (*)(HardwareTelemetryFrame&)> defects[] = {
      {"no generation", [](auto& f) { f.catalogueGeneration = 0; }},
      {"no devices", [](auto& f) { f.devices.clear(); }},
      {"devices out of order", [](auto& f) { std::swap(f.devices[1], f.devices[2]); }},
      {"a second root", [](auto& f) { f.devices[0].parentId.reset(); }},
      {"a missing parent", [](auto& f) { f.devices[0].parentId = "nowhere"; }},
      {"a cycle", [](auto& f) { f.devices[0].parentId = f.devices[0].id; }},
      {"no name", [](auto& f) { f.devices[0].name.clear(); }},
      {"no caption", [](auto& f) { f.metricDescriptors[0].caption.clear(); }},
      {"a metric without its device", [](auto& f) { f.devices.erase(f.devices.begin()); }},
      {"a sample without its metric", [](auto& f) { f.metricDescriptors.erase(f.metricDescriptors.begin()); }},
      {"a sample twice", [](auto& f) { f.samples[1] = f.samples[0]; }},
      {"a zero that is not", [](auto& f) { f.samples[0].reading.status = ReadingStatus::kZero; }},
      {"from a later pass", [](auto& f) { ++f.samples[0].reading.provenance.sequence; }},
      {"a mean below the minimum", [](auto& f) { *f.samples[0].mean -= 1; }},
      {"statistics that are not tracked", [](auto& f) { f.metricDescriptors[0].tracksStatistics = false; }},
  };
  for (const auto& [what, apply] : defects) {
    HardwareTelemetryFrame frame = sound;
    apply(frame);
    EXPECT_FALSE(IsFrameValid(frame)) << what;
  }
}

// Gives each sensor a device of its own, with the running count as its id, so two sensors of one
// class stay apart.
std::optional<double> HotspotOf(std::initializer_list<std::pair<HardwareDeviceClass, double>> sensors) {
  HardwareTelemetryExtras extras;
  for (const auto& [device_class, celsius] : sensors) {
    const std::string id = std::to_string(extras.devices.size());
    extras.devices.push_back(MakeHardwareDeviceDescriptor(id, device_class, "Sensor", ""));
    extras.AddMetric({{id, "t_c"}, "T", HardwareMetricGroup::kTemperatures, HardwareMetricUnit::kCelsius},
                     MakeReading(celsius, {}));
  }
  SystemSnapshot snapshot;
  FrameBuilderState state;
  snapshot.telemetry = BuildHardwareTelemetryFrame(state, snapshot, extras);
  return ThermalHotspotReading(snapshot).value;
}

TEST(ThermalHotspot, IsTheHottestPlausibleSensorOfTheBestKind) {
  using enum HardwareDeviceClass;
  // Package, core and logical processor compete as one kind, and 65 is their highest. The hotter
  // 90 and 80 belong to kinds that rank lower.
  EXPECT_EQ(HotspotOf({{kSystem, 90}, {kCpuPackage, 60}, {kSensors, 80}, {kLogicalProcessor, 65}, {kCpuCore, 62}}), 65);
  // 250 and -120 are implausible, which leaves no processor sensor. The next kind is kSensors, so
  // -5 wins over the 70 of kSystem.
  EXPECT_EQ(HotspotOf({{kCpuPackage, 250}, {kCpuPackage, -120}, {kSystem, 70}, {kSensors, -5}}), -5);
  EXPECT_EQ(HotspotOf({{kGpu, 70}, {kStorage, 50}}), std::nullopt);
  EXPECT_EQ(ThermalHotspotReading({}).status, ReadingStatus::kUnsupported);
}

}  // namespace
}  // namespace zorv::core
