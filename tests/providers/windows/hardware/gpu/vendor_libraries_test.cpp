#include <gtest/gtest.h>

#include "providers/windows/hardware/gpu/gpu_devices.h"
#include "tests/providers/windows/hardware/frame_check.h"
#include "tests/providers/windows/hardware/gpu/eventually.h"
#include "tests/providers/windows/hardware/gpu/stand_in_library.h"
#include "tests/support/temporary_folder.h"

namespace zorv::providers {
namespace {

using core::ReadingStatus;
using enum tests::StandInControls::Trouble;

constexpr wchar_t kNvml[] = L"nvml.dll", kAdlx[] = L"amdadlx64.dll";

class VendorLibraries : public testing::Test {
 protected:
  VendorLibraries() { SetEnvironmentVariableW(L"ZORV_AMD_ADLX_LOG", (folder_ / "log").c_str()); }
  // Runs after TearDown has dropped the readers. From the unloading on, nvidia_ and amd_ refer to
  // memory that is gone.
  ~VendorLibraries() override {
    SetEnvironmentVariableW(L"ZORV_AMD_ADLX_LOG", nullptr);
    tests::UnloadStandIn(kNvml);
    tests::UnloadStandIn(kAdlx);
  }

  std::string AdlxLog() const { return tests::ReadBytes(folder_ / "log"); }
  // Throws if no GPU was read, which fails the test instead of reading past the end.
  AdlxGpuEnrichment ReadAmdGpu() { return BuildAmdGpuEnrichmentResult(adlx_->Read(), {}).gpus.at(0); }

  tests::TemporaryFolder folder_;
  // Loading also builds the controls afresh, so trouble and counters start from zero in each test.
  tests::StandInControls& nvidia_ = tests::LoadStandIn(kNvml);
  tests::StandInControls& amd_ = tests::LoadStandIn(kAdlx);
  platform::FaultLatch latch_;
  NvmlReader nvml_ = MakeNvmlReader();
  std::shared_ptr<AmdAdlxClient> adlx_ = MakeAmdAdlxClient(latch_);

  // One test calls this itself and the framework then calls it again; the second time it changes
  // nothing.
  void TearDown() override {
    nvml_ = nullptr;
    adlx_ = nullptr;
  }
};

TEST_F(VendorLibraries, ACopyBesideTheProgramIsNeverLoaded) {
  tests::UnloadStandIn(kNvml);
  tests::UnloadStandIn(kAdlx);
  EXPECT_EQ(nvml_({}, {}).status, NvmlStatus::kUnusable);
  EXPECT_EQ(adlx_->Read().stage, AdlxReadStage::kLibraryMissing);
  EXPECT_EQ(AdlxLog(), "amdadlx64.dll did not load from the system directory; Win32 error 126\r\n");
}

TEST_F(VendorLibraries, NvmlGivesItsValuesOnceItInitialises) {
  nvidia_.trouble = kInitFails;
  EXPECT_EQ(nvml_({}, {}).status, NvmlStatus::kUnusable);
  nvidia_.trouble = kNone;
  // A further read, to show below that an initialised library is not started again.
  nvml_({}, {});
  // The unknown bus ID gives no entry and the repeated one gives a single entry.
  const NvidiaGpuEnrichmentResult result = nvml_({}, {"01:00.0", "02:00.0", "01:00.0"});
  // The library counts two devices, but index 0 yields no handle.
  ASSERT_EQ(result.devices.size(), 1U);
  const NvmlDeviceEnrichment& gpu = result.devices[0];
  EXPECT_EQ(result.handlesByPciBusId, (decltype(result.handlesByPciBusId){{"01:00.0", gpu.device}}));
  EXPECT_EQ(gpu.name, "Green GPU");
  // NVML reports MHz, so 1500 becomes 1,500,000,000 Hz; likewise 85,500 milliwatts become 85.5 W
  // below.
  EXPECT_EQ(gpu.graphicsClock.value, 1'500'000'000U);
  EXPECT_EQ(gpu.maxGraphicsClock.value, 2'100'000'000U);
  EXPECT_EQ(gpu.memoryClock.value, 7'000'000'000U);
  EXPECT_EQ(gpu.maxMemoryClock.value, 9'500'000'000U);
  EXPECT_EQ(gpu.power.value, 85.5);
  EXPECT_EQ(gpu.powerLimit.value, 100);
  EXPECT_EQ(gpu.temperature.value, 61);

  nvml_ = nullptr;
  // One refused start and one successful one; only the successful start is matched by a shutdown.
  EXPECT_EQ(nvidia_.starts, 2);
  EXPECT_EQ(nvidia_.shutdowns, 1);
  // The one remaining reference is the test's own, so the reader has given its back.
  EXPECT_EQ(tests::UnloadStandIn(kNvml), 1);
}

TEST_F(VendorLibraries, NvmlErrorsAndNonsenseBecomeStatuses) {
  nvidia_.trouble = kOddValues;
  // 600 W against a limit of 100 W is not believed.
  EXPECT_EQ(nvml_({}, {}).devices.at(0).power.status, ReadingStatus::kFailed);
  nvidia_.trouble = kValuesFail;
  const NvmlDeviceEnrichment gpu = nvml_({}, {}).devices.at(0);
  EXPECT_EQ(gpu.graphicsClock.status, ReadingStatus::kUnsupported);
  EXPECT_EQ(gpu.maxGraphicsClock.status, ReadingStatus::kAccessDenied);
  EXPECT_EQ(gpu.powerLimit.status, ReadingStatus::kFailed);
  // The same 600 W is kept here, because the limit could not be read and there is nothing to hold
  // it against.
  EXPECT_EQ(gpu.power.value, 600);
}

TEST_F(VendorLibraries, ACountBeyondAnyMachineIsNotBelieved) {
  nvidia_.trouble = amd_.trouble = kEndlessList;
  const NvidiaGpuEnrichmentResult nvidia = nvml_({}, {});
  EXPECT_EQ(nvidia.status, NvmlStatus::kCountFailed);
  EXPECT_TRUE(nvidia.devices.empty());
  // The list claims 65 GPUs, one more than the reader accepts, and not even the first is read.
  EXPECT_EQ(adlx_->Read().stage, AdlxReadStage::kNoGpuRead);
  EXPECT_TRUE(AdlxLog().ends_with("read: library ready\r\nGetGPUs listed 65 GPUs, more than 64; none is read\r\n"))
      << AdlxLog();
}

TEST_F(VendorLibraries, AdlxGivesItsValuesOnceItInitialises) {
  amd_.trouble = kInitFails;
  // A failed start is not final: the next read tries again, which is why the log below has two
  // version lines.
  EXPECT_EQ(adlx_->Read().stage, AdlxReadStage::kInitializeFailed);
  amd_.trouble = kNone;
  const AdlxGpuEnrichment gpu = ReadAmdGpu();
  EXPECT_TRUE(gpu.integrated);
  EXPECT_EQ(gpu.uniqueId, 77);
  EXPECT_EQ(gpu.memoryClock.value, 1'000'000'000U);
  EXPECT_EQ(gpu.hotspotTemperature.value, 70);
  // Board power, 150, is preferred to the 120 that is also on offer.
  EXPECT_EQ(gpu.power.value, 150);
  // Every object handed out during the read has been released again.
  EXPECT_EQ(amd_.liveObjects, 0);

  adlx_ = nullptr;
  EXPECT_EQ(AdlxLog(),
            "amdadlx64.dll version 1.4\r\nADLXInitialize(1.0.0.0) -> ADLX_ADL_INIT_ERROR\r\n"
            "amdadlx64.dll version 1.4\r\nADLXInitialize(1.0.0.0) -> ADLX_OK\r\nread: library ready\r\n"
            "read: Red GPU PCI\\VEN_1002\\1 temperature 55.000000 power 120.000000 board 150.000000 clock 2400\r\n"
            "ADLXTerminate -> ADLX_OK\r\n");
  EXPECT_EQ(tests::UnloadStandIn(kAdlx), 1);
}

TEST_F(VendorLibraries, AdlxErrorsAndNonsenseBecomeStatuses) {
  amd_.trouble = kOddValues;
  AdlxGpuEnrichment gpu = ReadAmdGpu();
  // A clock of -1 is a failure, while a clock of 0 is a status of its own. Likewise 151 degrees is
  // refused but -20 is a valid temperature.
  EXPECT_EQ(gpu.graphicsClock.status, ReadingStatus::kFailed);
  EXPECT_EQ(gpu.memoryClock.status, ReadingStatus::kZero);
  EXPECT_EQ(gpu.temperature.status, ReadingStatus::kFailed);
  EXPECT_EQ(gpu.hotspotTemperature.value, -20);
  // Board power is no longer supported here, so the other reading and its source name are used.
  EXPECT_EQ(gpu.power.value, 120);
  EXPECT_EQ(gpu.powerSource, "ADLX GPUPower");

  amd_.trouble = kValuesFail;
  gpu = ReadAmdGpu();
  EXPECT_EQ(gpu.temperature.status, ReadingStatus::kFailed) << "a refused read is not zero degrees";
  EXPECT_EQ(gpu.power.status, ReadingStatus::kFailed);
}

TEST_F(VendorLibraries, AdlxCanBeTurnedOff) {
  SetEnvironmentVariableW(L"ZORV_DISABLE_AMD_ADLX", L"1");
  adlx_ = MakeAmdAdlxClient(latch_);
  // Cleared before the read, so the switch must have been taken when the client was made.
  SetEnvironmentVariableW(L"ZORV_DISABLE_AMD_ADLX", nullptr);
  EXPECT_EQ(adlx_->Read().stage, AdlxReadStage::kTurnedOff);
  EXPECT_EQ(amd_.starts, 0);
}

TEST_F(VendorLibraries, ALibraryThatCrashedIsNeverCalledOrUnloaded) {
  // In the second round the libraries would answer again, yet both readers still report the fault.
  for (const auto trouble : {kCrash, kNone}) {
    nvidia_.trouble = amd_.trouble = trouble;
    const NvidiaGpuEnrichmentResult nvidia = nvml_({}, {});
    EXPECT_TRUE(nvidia.devices.empty());
    EXPECT_TRUE(nvidia.libraryFaulted);
    EXPECT_EQ(adlx_->Read().stage, AdlxReadStage::kFaulted);
  }
  // Drops the readers now, so that the checks below cover what they do on their way out.
  TearDown();
  EXPECT_EQ(nvidia_.shutdowns + amd_.shutdowns, 0);
  // The list, the GPU, the monitoring object, the metrics and the support object were handed out
  // before the first measurement crashed, and none is released afterwards.
  EXPECT_EQ(amd_.liveObjects, 5);
  const std::string log = AdlxLog();
  EXPECT_NE(log.find("ready\r\nADLX faulted (exception 0xC0000005 at amdadlx64.dll+0x"), std::string::npos) << log;
  // The first and the last match are the same, so the fault was logged once, not once per read.
  EXPECT_EQ(log.find("ADLX faulted"), log.rfind("ADLX faulted"));
  // The test's reference and the one the reader deliberately kept.
  EXPECT_EQ(tests::UnloadStandIn(kNvml), 2);
  EXPECT_EQ(tests::UnloadStandIn(kAdlx), 2);
}

TEST_F(VendorLibraries, AdlxMayCrashWhileTerminating) {
  amd_.trouble = kCrashAtShutdown;
  adlx_->Read();
  adlx_ = nullptr;
  // The text before the fault is the end of the line with the values, so the read itself had
  // succeeded.
  EXPECT_TRUE(AdlxLog().ends_with("2400\r\nADLXTerminate faulted; amdadlx64.dll stays loaded\r\n"));
}

// The last read thread may still be leaving the libraries when the test ends, so they stay loaded.
TEST(VendorPass, ValuesReachTheFrameAndAHungCallHoldsUpNothing) {
  tests::StandInControls& nvidia = tests::LoadStandIn(kNvml);
  tests::StandInControls& amd = tests::LoadStandIn(kAdlx);
  const DxCoreAdapterInfo adapters[] = {{.key = "green", .name = "A", .vendorId = kNvidiaVendorId},
                                        {.key = "red", .name = "B", .vendorId = kAmdVendorId}};
  {
    WindowsGpuState state;
    std::int64_t now_ns = 0;
    const auto pass = [&] {
      // Each pass moves the clock on by a second, so retries are not held back by the
      // once-a-second limit however fast they run.
      return ReadGpuAndNpuDevices(state, tests::OneSecondRequest(), now_ns += core::kNsPerSecond, adapters);
    };
    WindowsGpuResult result;
    // The first passes come back without vendor values, because the reads are still running in the
    // background.
    ASSERT_TRUE(tests::Eventually([&] {
      result = pass();
      return result.devices[0].gpu.powerDrawW.value == 85.5 && result.devices[1].gpu.powerDrawW.value == 150;
    }));
    const auto frame = tests::BuildCheckedFrame(result.extras, result.devices);
    EXPECT_NE(frame->FindMetric("gpu:green", "gpu.power.board_w"), nullptr);
    EXPECT_NE(frame->FindMetric("gpu:red", "gpu.temperature.hotspot_c"), nullptr);

    nvidia.trouble = amd.trouble = kHang;
    // Passes must go on returning both devices while a call into each library hangs.
    ASSERT_TRUE(tests::Eventually([&] { return pass().devices.size() == 2 && nvidia.hanging && amd.hanging; }));
  }
  // The state was destroyed with both calls still hanging; leaving the block did not wait for
  // them, and no library was shut down under a running call.
  EXPECT_EQ(nvidia.shutdowns + amd.shutdowns, 0);
  nvidia.trouble = amd.trouble = kNone;
  // Once the calls return, each library is shut down exactly once, although the state is long
  // gone.
  EXPECT_TRUE(tests::Eventually([&] { return nvidia.shutdowns == 1 && amd.shutdowns == 1; }));
}

}  // namespace
}  // namespace zorv::providers
