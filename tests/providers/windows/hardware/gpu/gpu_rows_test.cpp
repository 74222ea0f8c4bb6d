/*
 * Feeds hand-made adapters, counters and vendor readings to BuildGpuRows and checks how they merge
 * into device rows, metrics and per-process load. A test edits adapters_ or sources_, then calls
 * Build, which copies the adapters in, builds the rows and turns the same result into a checked
 * frame. So frame_ is null until the first Build and afterwards holds the latest one. The
 * appearance tracker lives as long as the fixture, which lets a test compare series across builds.
 * The matching test needs none of this and calls the pairing functions directly.
 */
#include "providers/windows/hardware/gpu/gpu_rows.h"

#include <gtest/gtest.h>

#include "providers/windows/hardware/gpu/gpu_vendor_merge.h"
#include "tests/providers/windows/hardware/frame_check.h"

namespace zorv::providers {
namespace {

using core::ReadingStatus;

class GpuRows : public testing::Test {
 protected:
  WindowsGpuResult Build() {
    // Copied on each call, so adapters changed or removed between two builds take effect in the
    // second.
    sources_.adapters = adapters_;
    WindowsGpuResult result = BuildGpuRows(sources_, appearances_, tests::OneSecondRequest(), core::kNsPerSecond);
    frame_ = tests::BuildCheckedFrame(result.extras, result.devices);
    return result;
  }

  std::vector<DxCoreAdapterInfo> adapters_ = {{.key = "a", .name = "First", .luid = 1},
                                              {.key = "b", .name = "Second", .luid = 2}};
  GpuSources sources_;
  std::shared_ptr<const core::HardwareTelemetryFrame> frame_;

 private:
  core::AppearanceGenerationTracker appearances_;
};

TEST_F(GpuRows, MemoryComesFromTheDriverBeforeTheCounter) {
  adapters_[0].localResidentBytes = {true, 100};
  adapters_[0].nonLocalResidentBytes = {true, 200};
  // Supported but without a value: the row falls back to the counter, and the failure still shows
  // as the last sample.
  adapters_[1].localResidentBytes = {true};
  // Both adapters get 300, so the 100 on the first row can only have come from the driver.
  sources_.counters[1].dedicatedBytes = sources_.counters[2].dedicatedBytes = 300;
  const WindowsGpuResult result = Build();
  EXPECT_EQ(result.devices[0].usedBytes.value, 100U);
  EXPECT_EQ(result.devices[1].usedBytes.value, 300U);
  EXPECT_EQ(result.devices[1].dedicatedMemoryBytes.value, 300U);
  EXPECT_EQ(result.extras.samples.back().reading.status, ReadingStatus::kFailed);

  // An integrated adapter's usage comes from the non-local bytes, 200, instead of the local 100.
  adapters_[0].integrated = true;
  EXPECT_EQ(Build().devices[0].usedBytes.value, 200U);
}

TEST_F(GpuRows, NamesEnginesAndFindsEachProcessesBusiestAdapter) {
  // A key holds the physical adapter, the engine index and the type, so {1, 5, copy} becomes
  // "copy@physical-1" with the label "Copy 1:5".
  sources_.counters[1].enginePct = {
      {{0, 0, L"3d"}, 5}, {{0, 2, L"copy"}, 0}, {{0, 3, L"ofa"}, 0}, {{1, 5, L"copy"}, 0}};
  sources_.counters[1].processPct = {{7, 60}};
  // No adapter has LUID 9, yet its processes count. Process 7 gets the larger of 60 and 30, not
  // the sum of 90.
  sources_.counters[9].processPct = {{7, 30}, {8, 1}};
  const WindowsGpuResult result = Build();
  std::string engines;
  for (const auto& engine : result.devices[0].engines) engines += engine.engineName + "=" + engine.label + ";";
  EXPECT_EQ(engines, "3d=3D;copy=Copy 2;ofa=Ofa;copy@physical-1=Copy 1:5;");
  EXPECT_EQ(result.processUtilizationPct, (std::map<std::uint32_t, double>{{7, 60}, {8, 1}}));
  EXPECT_EQ(result.devices[0].utilizationPct.status, ReadingStatus::kPending);
  EXPECT_EQ(result.devices[1].utilizationPct.status, ReadingStatus::kUnsupported);
}

TEST_F(GpuRows, AnNpusSensorsAreMetricsAndNotRowFields) {
  adapters_[1].kind = core::DeviceKind::kNpu;
  adapters_[1].temperatureC = {true};
  // The metric takes the highest engine clock, 1400, whatever the number of engines.
  adapters_[1].engineClocks = {{true, 700}, {true, 1400}};
  EXPECT_EQ(Build().devices[1].gpu.clockHz.status, ReadingStatus::kNotApplicable);
  EXPECT_EQ(frame_->FindMetric("npu:b", "npu.temperature.main_c")->reading.status, ReadingStatus::kFailed);
  EXPECT_EQ(frame_->FindMetric("npu:b", "npu.clock.engine_maximum_hz")->reading.value, 1400);
  EXPECT_EQ(frame_->FindMetric("npu:b", "npu.clock.memory_hz"), nullptr);
}

TEST_F(GpuRows, AnAdapterThatReturnsStartsANewSeries) {
  const auto before = Build().devices;
  const DxCoreAdapterInfo unplugged = adapters_.back();
  adapters_.pop_back();
  // This build without "b" lets the tracker see it gone; without it, the later build would look
  // like an unbroken presence.
  Build();
  adapters_.push_back(unplugged);
  const auto after = Build().devices;
  EXPECT_EQ(after[0].series, before[0].series);
  EXPECT_GT(after[1].series.index, before[1].series.index);
}

TEST_F(GpuRows, AVendorsFailureReplacesOnlyThePower) {
  adapters_[0].vendorId = kNvidiaVendorId;
  adapters_[0].temperatureC = {true, 50};
  const core::AbsentReading failed{ReadingStatus::kFailed, {.source = "windows.gpu.nvml"}};
  // The device has neither name nor handle; it reaches the first adapter as the one NVIDIA
  // candidate left on either side.
  sources_.nvidia.devices = {{.power = failed, .temperature = failed}};
  const core::GpuDetails gpu = Build().devices[0].gpu;
  EXPECT_EQ(gpu.temperatureC.value, 50);
  EXPECT_EQ(gpu.powerDrawW.status, ReadingStatus::kFailed);
}

TEST(GpuMatching, IdentityComesBeforeNameAndTwoStrangersStayApart) {
  const DxCoreAdapterInfo adapters[] = {
      {.name = "Twin", .vendorId = kAmdVendorId},
      {.name = "Twin", .location = {.deviceInstanceId = "PCI\\X"}, .vendorId = kAmdVendorId},
      {.kind = core::DeviceKind::kNpu, .name = "Twin", .vendorId = kAmdVendorId},
      {.name = "Twin", .vendorId = kNvidiaVendorId},
      {.name = "Twin", .location = {.busLocation = "01:00.0"}, .vendorId = kNvidiaVendorId}};
  // GPU 0 finds adapter 1 by instance ID and GPU 2 finds adapter 0 by name, both regardless of
  // case. The NPU is passed over although its name fits.
  EXPECT_EQ(MatchAdlxGpus(adapters, {{{"pci\\x", "Twin"}, {"", "Other"}, {"", "TWIN"}}}), (GpuPairing{{0, 2}, {1, 0}}));
  // With two adapters and two GPUs left over, nothing tells which belongs to which, so none is
  // paired.
  EXPECT_EQ(MatchAdlxGpus(adapters, {{{"", "Twin "}, {"", "Other"}}}), GpuPairing{});

  // An opaque non-null value is enough, because the matching only compares handles.
  const auto handle = reinterpret_cast<platform::nvml::Device>(&adapters);
  // The bus location ties adapter 4 to device 0 through the handle. That leaves one adapter and
  // one device, which are paired although "Twin" and "Other" differ.
  EXPECT_EQ(MatchNvmlDevices(adapters, {{{handle, "Twin"}, {nullptr, "Other"}}, {{"01:00.0", handle}}, true}),
            (GpuPairing{{3, 1}, {4, 0}}));
}

}  // namespace
}  // namespace zorv::providers
