/*
 * Checks how readings from outside the main snapshot are joined to it: processor packages, thermal
 * zones, metered power, the integrated GPU's temperature and the results of a disk probe. The
 * processor and thermal extras are collected first and then built into a telemetry frame, where
 * they are looked up by device and metric key. Power and temperature go straight into the snapshot
 * and must respect what is already there. The probe tests cover both the merge into known disks
 * and how long a held result may be shown.
 */
#include "providers/windows/pass_extras.h"

#include <gtest/gtest.h>

#include "core/model/clock.h"
#include "core/telemetry/frame_builder.h"
#include "core/telemetry/frame_validity.h"
#include "providers/windows/held_storage_probe.h"

namespace zorv::providers {
namespace {

using core::DeviceKind;
using core::HardwareTelemetryExtras;
using core::ReadingStatus;

core::MetricReading Number(double value, core::SourceId source = "test") { return core::MakeReading(value, {source}); }

// The disk number is the attribute that the merge matches on, and it is text; the id plays no part
// in finding the same disk.
core::HardwareDeviceDescriptor Disk(const char* id, const char* number, const char* model = "") {
  return {.id = id, .parentId = "system", .attributes = {{"physicalDiskNumber", number}, {"model", model}}};
}

TEST(PassExtras, DescribeTwoPackagesAndAThermalZoneInAValidFrame) {
  core::SystemSnapshot snapshot{.sequence = 1, .steadyTimeNs = 1, .intervalNs = core::kNsPerSecond};
  snapshot.cpu.virtualMachine = core::MakeFlagReadingFromBool(false, {"test"});
  snapshot.logicalProcessors = {
      {.group = 1, .number = 0, .numaNode = 3, .processorClass = core::ProcessorClass::kEfficiency}};
  // Map entries read as group, number, package. Processor 1:0 is listed under package 1, while 2:7
  // is not listed and falls back to package 0. Package 0 still counts only its two listed
  // processors.
  const core::CpuTopology topology{
      .logicalProcessorFrequencies = {{1, 0, Number(3e9), Number(4e9)}, {2, 7, Number(1e9), Number(2e9)}},
      .packageMap = core::ProcessorPackageMap{2, {{0, 0, 0}, {0, 1, 0}, {1, 0, 1}}},
      .minimumPerformancePct = Number(5),
      .maximumPerformancePct = Number(100),
      .energyPerformancePreferencePct = Number(33)};
  // With two packages there is no single one to show, so the view is empty; a map of one package
  // names it even without entries.
  EXPECT_EQ(CpuPackageView(topology), "");
  EXPECT_EQ(CpuPackageView({.packageMap = core::ProcessorPackageMap{1}}), "cpu:package:0");

  HardwareTelemetryExtras extras;
  AddProcessorExtras(extras, topology, snapshot);
  const AcpiThermalZoneReading zones[] = {{"tz00", "Zone 0", Number(41, "windows.thermal.acpi-perflib")}};
  AddThermalZoneExtras(extras, zones, snapshot.intervalNs);
  core::FrameBuilderState state;
  const auto frame = core::BuildHardwareTelemetryFrame(state, snapshot, extras);

  // The lookups below dereference their results unchecked, so the test ends here if the frame is
  // not valid.
  ASSERT_TRUE(core::IsFrameValid(*frame));
  EXPECT_EQ(frame->FindDevice("cpu:package:0")->name, "CPU Package 0 (system totals)");
  EXPECT_EQ(frame->FindDevice("cpu:package:0")->attributes.at("logicalProcessorCount"), "2");
  EXPECT_EQ(frame->FindDevice("cpu:package:0")->attributes.at("virtualMachine"), "false");
  EXPECT_EQ(frame->FindDevice("cpu:logical:1:0")->parentId, "cpu:package:1");
  EXPECT_EQ(frame->FindDevice("cpu:logical:1:0")->attributes.at("processorClass"), "efficiency");
  EXPECT_EQ(frame->FindDevice("cpu:logical:2:7")->parentId, "cpu:package:0");
  EXPECT_EQ(frame->FindMetric("cpu:logical:2:7", "cpu.logical.2.7.frequency.maximum_hz")->reading.value, 2e9);
  EXPECT_EQ(frame->FindMetric("cpu:package:0", "cpu.policy.epp_configured_pct")->reading.value, 33);
  EXPECT_EQ(frame->FindMetric("system/acpi-thermal-zones", "thermal.tz00.temperature_c")->reading.value, 41);
}

// A reading with empty provenance fills the gap with 10, and a properly sourced 20 replaces it.
// After that neither the 30 without provenance nor an empty reading may displace the 20.
TEST(PassExtras, AStaleMeterReplacesOnlyAMissingSystemPower) {
  core::SystemSnapshot snapshot;
  ApplyMeteredSystemPower(snapshot, core::MakeMetricReadingWithProvenance(10, {}));
  EXPECT_EQ(snapshot.systemPowerW.value, 10);
  ApplyMeteredSystemPower(snapshot, Number(20));
  ApplyMeteredSystemPower(snapshot, core::MakeMetricReadingWithProvenance(30, {}));
  ApplyMeteredSystemPower(snapshot, core::MetricReading{});
  EXPECT_EQ(snapshot.systemPowerW.value, 20);
}

TEST(PassExtras, TheIntelTemperatureGoesOnlyToAnUnambiguousAdapterWithoutOne) {
  core::SystemSnapshot snapshot;
  snapshot.devices = {{.series = {DeviceKind::kGpu, "intel"}}, {.series = {DeviceKind::kGpu, "other"}}};
  std::vector<DxCoreAdapterInfo> adapters = {{.key = "other", .vendorId = kIntelVendorId, .integrated = true},
                                             {.key = "intel", .vendorId = kIntelVendorId, .integrated = true}};
  // Two integrated Intel adapters leave it open whose temperature this is, so 40 goes nowhere.
  // With one of them left, 50 reaches the device by its key, although the two lists are in a
  // different order. The 60 comes too late, as a temperature that is present is kept; a wrongly
  // placed 40 would have blocked the 50 in the same way.
  ApplyIntegratedGpuTemperature(snapshot, adapters, Number(40));
  adapters[0].integrated = false;
  ApplyIntegratedGpuTemperature(snapshot, adapters, Number(50));
  ApplyIntegratedGpuTemperature(snapshot, adapters, Number(60));
  EXPECT_EQ(snapshot.devices[0].gpu.temperatureC.value, 50);
  EXPECT_FALSE(snapshot.devices[1].gpu.temperatureC.value);
}

TEST(HeldStorageProbe, AProbedDiskJoinsTheOneKnownDiskOfItsNumber) {
  // Number 0 belongs to one known disk, so probe:0 merges into a, and its part and metrics must
  // follow to the new id. Number 1 is shared by b and c, so probe:1 stays a device of its own: 3
  // known + probe:1 + part = 5.
  HardwareTelemetryExtras probe{.devices = {Disk("probe:0", "0", "probed"), Disk("probe:1", "1"), {"part", "probe:0"}}};
  probe.devices[0].attributes["firmware"] = "1.0";
  probe.AddMetric({.key = {"probe:0", "wear"}}, Number(3));
  probe.AddMetric({.key = {"probe:1", "wear"}}, Number(4));
  const auto merged =
      MergeManualProbeExtras({.devices = {Disk("a", "0", "known"), Disk("b", "1"), Disk("c", "1")}}, probe);

  ASSERT_EQ(merged.devices.size(), 5u);
  // A known attribute wins over the probed one; the probe only adds what was absent.
  EXPECT_EQ(merged.devices[0].attributes.at("model"), "known");
  EXPECT_EQ(merged.devices[0].attributes.at("firmware"), "1.0");
  EXPECT_EQ(merged.devices[3].id, "probe:1");
  EXPECT_EQ(merged.devices[4].parentId, "a");
  EXPECT_EQ(merged.metricDescriptors[0].key.deviceId, "a");
  EXPECT_EQ(merged.samples[0].key.deviceId, "a");
  EXPECT_EQ(merged.samples[1].key.deviceId, "probe:1");
}

// The result is stale at 299 seconds and gone at exactly 300. A new network device does not
// matter, but a storage series that moves from 1 to 2 ends the result after a single nanosecond,
// since the readings may belong to another disk.
TEST(HeldStorageProbe, GoesStaleAndThenEndsWithAgeOrAChangeOfVolumes) {
  HardwareTelemetryExtras probe;
  probe.AddMetric({.key = {"disk", "wear"}}, Number(3));
  std::vector<core::DeviceSnapshot> devices = {{.series = {DeviceKind::kStorage, "c", 1}}};
  HeldStorageProbe held;
  held.Hold(probe, devices, 0);
  EXPECT_EQ(held.Extras().samples.at(0).reading.status, ReadingStatus::kValue);

  devices.push_back({.series = {DeviceKind::kNetwork, "new", 1}});
  held.AgeManualProbeResult(devices, 299 * core::kNsPerSecond);
  EXPECT_EQ(held.Extras().samples.at(0).reading.status, ReadingStatus::kStale);
  held.AgeManualProbeResult(devices, 300 * core::kNsPerSecond);
  EXPECT_TRUE(held.Extras().samples.empty());

  held.Hold(probe, devices, 0);
  devices[0].series.index = 2;
  held.AgeManualProbeResult(devices, 1);
  EXPECT_TRUE(held.Extras().samples.empty());
}

}  // namespace
}  // namespace zorv::providers
