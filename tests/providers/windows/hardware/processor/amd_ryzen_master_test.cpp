#include <gtest/gtest.h>

#include "providers/windows/hardware/processor/amd_ryzen_master_telemetry.h"
#include "tests/providers/windows/hardware/extras_checks.h"
#include "tests/providers/windows/hardware/processor/vendor_machine.h"

namespace zorv::providers {
namespace {

using namespace tests;
using core::Availability;
using core::ReadingStatus;

struct RyzenMaster : testing::Test {
  RyzenMaster() { Restart(); }

  void Install(const char* stand_in = "fake_ryzen_platform.dll") {
    machine.SetValue(LR"(SOFTWARE\AMD\RyzenMasterMonitoringSDK)", L"InstallationPath", machine.folder.Path());
    if (stand_in) machine.Install(stand_in, "bin/Platform.dll");
  }

  // Makes a new library object as well as a new provider, so a fault or a failed start from before
  // is forgotten.
  void Restart() {
    ClearStandInCalls();
    provider.emplace(sdk = std::make_shared<RyzenMasterSdk>());
  }

  // Initialises ahead of the pass, so that a busy machine does not make the library look slow.
  core::HardwareTelemetryExtras At(std::int64_t now_ns) {
    sdk->InitializeRyzenMasterSdk(now_ns);
    return Collect(now_ns);
  }

  core::HardwareTelemetryExtras Collect(std::int64_t now_ns) {
    auto extras = provider->Collect(kOneSecondRequest, now_ns, core::kCpuPackageDeviceId);
    // Checked on every collection, so each test also proves that its samples fit into a frame.
    EXPECT_TRUE(SurvivesFrameBuilder(extras));
    return extras;
  }

  VendorMachine machine{L"AuthenticAMD", L"ZORV_AMD_TELEMETRY_LOG"};
  std::shared_ptr<RyzenMasterSdk> sdk;
  std::optional<AmdRyzenMasterTelemetryState> provider;
};

TEST_F(RyzenMaster, ReadsTheNineValuesOnceASecond) {
  Install();
  EXPECT_EQ(ValuesOf(At(kSecond)), (MetricValues{{"cpu.package.power_w", 88.5},
                                                 {"cpu.cores.power_w", 60},
                                                 {"cpu.soc.power_w", 12},
                                                 {"cpu.power.ppt_limit_w", 142},
                                                 {"cpu.package.temperature_c", 61.5},
                                                 {"cpu.voltage.average_core_v", 1.25},
                                                 {"cpu.voltage.peak_core_v", 1.5},
                                                 {"cpu.soc.voltage_v", 1.125},
                                                 {"cpu.fabric.frequency_hz", 2e9}}));
  EXPECT_EQ(provider->Status().availability, Availability::kAvailable);
  SetScript("negative");
  // The new script is already in force, but one nanosecond short of a second the previous nine
  // values are reused.
  EXPECT_EQ(At(2 * kSecond - 1).samples.size(), 9u);
  // A new read takes place, and the negative value is left out.
  EXPECT_EQ(At(2 * kSecond).samples.size(), 8u);
  EXPECT_EQ(StandInCalls(), "GetPlatform Init GetManager GetDevice Read Read ");
}

TEST_F(RyzenMaster, LeavesOtherMachinesAlone) {
  Install();
  // An empty package ID yields nothing, and the status explains that only single-package machines
  // are served.
  EXPECT_TRUE(provider->Collect(kOneSecondRequest, kSecond, "").samples.empty());
  EXPECT_TRUE(provider->Status().mechanism.ends_with("single-package machines only"));
  machine.SetVendor(L"GenuineIntel");
  Restart();
  InitializeRyzenMasterSdkAtStartup();
  // Collect rather than At, so the library could only be reached through the startup call or the
  // pass itself; the empty call list shows that neither did.
  EXPECT_TRUE(Collect(kSecond).samples.empty());
  EXPECT_EQ(provider->Status().availability, Availability::kNotApplicable);
  EXPECT_EQ(StandInCalls(), "");
}

TEST_F(RyzenMaster, APlaceholderSaysWhatIsMissingUntilARetryFindsIt) {
  // The reason is carried in the source name of the first metric descriptor.
  const auto reason_at = [&](int second) { return At(second * kSecond).metricDescriptors.at(0).sourceName; };
  EXPECT_TRUE(AllSamplesHave(At(kSecond), ReadingStatus::kUnsupported));
  Install(nullptr);
  // The registry value is there by now, but a failed start is retried only after ten seconds. The
  // attempt at 1 s is still in force at 10 s, and 11 s brings the next one.
  EXPECT_TRUE(reason_at(10).starts_with("Ryzen temperature and power need a free add-on from AMD; see "));
  EXPECT_TRUE(reason_at(11).ends_with("could not be loaded"));
  // This library loads but lacks the export, which gives a reason of its own at the retry at 21 s.
  Install("fake_ipfcore.dll");
  EXPECT_TRUE(reason_at(21).ends_with("has no GetPlatform entry point"));
  Install();
  EXPECT_EQ(At(31 * kSecond).samples.size(), 9u);
}

TEST_F(RyzenMaster, ANullOrARefusalIsAFailedInitialisation) {
  Install();
  // The calls must stop at the one that fails. UnInit follows only where Init had succeeded, so
  // the first two cases end without it.
  const struct {
    std::string call, calls;
    RyzenMasterState state;
  } cases[] = {{"GetPlatform", "GetPlatform ", RyzenMasterState::kInitFailed},
               {"Init", "GetPlatform Init ", RyzenMasterState::kInitFailed},
               {"GetManager", "GetPlatform Init GetManager UnInit ", RyzenMasterState::kNoDevice},
               {"GetDevice", "GetPlatform Init GetManager GetDevice UnInit ", RyzenMasterState::kNoDevice}};
  for (const auto& [call, calls, state] : cases) {
    Restart();
    SetScript("fail " + call);
    EXPECT_TRUE(ValuesOf(At(kSecond)).empty());
    EXPECT_EQ(sdk->Status().state, state) << call;
    EXPECT_EQ(StandInCalls(), calls);
  }
  EXPECT_TRUE(machine.Logged("Win32 error=4242; driver service=1"));
  EXPECT_EQ(DescribeRyzenMasterState({RyzenMasterState::kInitFailed}).status, ReadingStatus::kAccessDenied);
  EXPECT_TRUE(DescribeRyzenMasterState({RyzenMasterState::kInitFailed, true, RyzenMasterDriver::kStopped})
                  .text.ends_with("is installed but not running"));
}

TEST_F(RyzenMaster, AFailedReadKeepsTheOldValuesAndAnUnsupportedOneDropsThem) {
  Install();
  At(kSecond);
  SetScript("fail Read");
  // Allows a new read one nanosecond later; otherwise the values from the first read would be
  // reused and the failure would not show.
  provider->Reset();
  EXPECT_TRUE(AllSamplesHave(At(kSecond + 1), ReadingStatus::kStale));
  EXPECT_EQ(provider->Status().availability, Availability::kLimited);
  SetScript("unsupported");
  EXPECT_TRUE(AllSamplesHave(At(3 * kSecond), ReadingStatus::kUnsupported));
}

TEST_F(RyzenMaster, ALibraryThatCrashedIsNeverCalledAgain) {
  Install();
  // One crash during the start, one while fetching the device and one while reading.
  for (const std::string call : {"Init", "GetDevice", "Read"}) {
    Restart();
    SetScript("crash " + call);
    At(kSecond);
    SetScript("");
    // 60 s is well past the retry interval and the script is clear, so another call would have
    // succeeded. The call that crashed must remain the last, without even an UnInit.
    EXPECT_TRUE(AllSamplesHave(At(60 * kSecond), ReadingStatus::kFailed));
    EXPECT_TRUE(StandInCalls().ends_with(" " + call + " ")) << StandInCalls();
  }
}

TEST_F(RyzenMaster, ACallThatHangsStopsNeitherSamplingNorShutdown) {
  Install();
  At(kSecond);
  SetScript("hang Read");
  EXPECT_TRUE(AllSamplesHave(Collect(2 * kSecond), ReadingStatus::kStale));
  // The first read is still hanging; this pass neither waits for it to end nor loses the old
  // values.
  EXPECT_TRUE(AllSamplesHave(Collect(3 * kSecond), ReadingStatus::kStale));
  // Must return although a read is still inside the library.
  provider.reset();
  SetScript("");
  // The test's own reference keeps the library object alive, and it reads normally once the
  // hanging call has come back.
  EXPECT_EQ(sdk->Read(4 * kSecond).status.state, RyzenMasterState::kReading);
}

TEST_F(RyzenMaster, AReadThatMissedItsPassIsStaleWhenItArrives) {
  Install();
  At(kSecond);
  SetScript("hang Read");
  Collect(2 * kSecond);
  SetScript("");
  Sleep(500);  // for the read that was given up on to return
  // Holds up the new read too, so the nine values of the next pass can only come from earlier
  // reads and must be marked stale.
  SetScript("hang Read");
  const auto late = Collect(3 * kSecond);
  EXPECT_EQ(late.samples.size(), 9u);
  EXPECT_TRUE(AllSamplesHave(late, ReadingStatus::kStale));
  provider.reset();
  // Lets the hanging read finish after the provider has gone.
  SetScript("");
}

}  // namespace
}  // namespace zorv::providers
