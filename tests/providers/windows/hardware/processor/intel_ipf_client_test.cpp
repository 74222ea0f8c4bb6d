#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

#include "providers/windows/hardware/processor/intel_ipf_telemetry.h"
#include "tests/providers/windows/hardware/extras_checks.h"
#include "tests/providers/windows/hardware/processor/vendor_machine.h"

namespace zorv::providers {
namespace {

using namespace tests;
using enum IpfClientState;

struct IntelMachine : VendorMachine {
  explicit IntelMachine(const std::string& script, const char* stand_in = "fake_ipfcore.dll")
      : VendorMachine(L"GenuineIntel", L"ZORV_INTEL_IPF_LOG") {
    // The service path is quoted, holds a variable and ends in an argument, so the client has to
    // deal with all three to find the folder of the library.
    SetEnvironmentVariableW(L"STAND_IN_FOLDER", folder.Path().c_str());
    SetImagePath(LR"("%STAND_IN_FOLDER%\ipfsvc.exe" /run)");
    if (stand_in) Install(stand_in, "ipfcore.dll");
    SetScript(script);
  }

  void SetImagePath(const wchar_t* path) {
    SetValue(LR"(SYSTEM\CurrentControlSet\Services\ipfsvc)", L"ImagePath", path, REG_EXPAND_SZ);
  }
  // Calls Start again every 10 ms for about twenty seconds at most, so a test cannot assume how
  // often it was called.
  bool Reaches(IpfClientState state) {
    return Eventually([&] { return client->Start() == state; });
  }

  // As a member of the derived class it is destroyed before the base removes the registry override
  // and the folder.
  std::unique_ptr<IntelIpfClient> client = MakeRealIntelIpfClient();
};

TEST(IntelIpfClient, NegotiatesConnectsReadsAndCloses) {
  InOwnProcess([] {
    IntelMachine machine("");
    ASSERT_TRUE(machine.Reaches(kReading));
    // Only the beginning is compared, since the worker may already be on a later round. Type 5 and
    // the domains that were taken back do not appear.
    EXPECT_TRUE(
        StandInCalls().starts_with("Get1.0.11402 Get2.0 Init SetApp Create Connect Request9 Request1 Request14 "));
    {
      // The provider owns the client, so the end of this block closes the session before the last
      // calls are checked.
      IntelIpfTelemetryState provider(std::move(machine.client));
      const auto extras = provider.Collect(kOneSecondRequest, kSecond, core::kCpuPackageDeviceId);
      ASSERT_EQ(extras.samples.size(), 2u);
      EXPECT_EQ(extras.samples[0].reading.value, 49);
      EXPECT_EQ(extras.samples[1].reading.value, 54);
      EXPECT_EQ(provider.IntegratedGpuTemperature().value, 41);
      EXPECT_TRUE(extras.metricDescriptors[0].sourceName.ends_with(R"(\_SB.TCPU (package domain))"));
      EXPECT_EQ(extras.metricDescriptors[1].caption, "Skin");
    }
    EXPECT_TRUE(StandInCalls().ends_with("Disconnect Destroy "));
  });
}

TEST(IntelIpfClient, StaysAwayFromOtherProcessorsAndWhenTurnedOff) {
  IntelMachine machine("");
  SetEnvironmentVariableW(L"ZORV_DISABLE_INTEL_IPF", L"1");
  EXPECT_EQ(machine.client->Start(), kDisabled);
  SetEnvironmentVariableW(L"ZORV_DISABLE_INTEL_IPF", nullptr);
  machine.SetVendor(L"AuthenticAMD");
  EXPECT_EQ(machine.client->Start(), kNotIntel);
  machine.SetVendor(L"GenuineIntel");
  // A bare file name gives no folder to look in, so it counts as not installed even though the
  // library is there.
  machine.SetImagePath(L"ipfsvc.exe");
  EXPECT_TRUE(machine.Reaches(kNotInstalled));
  EXPECT_EQ(StandInCalls(), "");
}

TEST(IntelIpfClient, NamesTheStepThatFailed) {
  const struct {
    const char* script;
    IpfClientState state;
    const char* line;
    const char* standIn = "fake_ipfcore.dll";
  } cases[] = {{"", kLoadFailed, "failed with Win32 error 126", nullptr},
               {"", kNoEntryPoint, "does not export GetIpfInterface", "fake_ryzen_platform.dll"},
               {"fail Get2.0", kRefused, "GetIpfInterface refused the client: rc 1"},
               {"fail Init", kRefused, "IpfCore_Init failed: rc -5"},
               {"fail Create", kNoSession, "IpfCore_SessionCreate returned no session"},
               {"fail Connect", kNoSession, "IpfCore_SessionConnect failed: rc 1"}};
  // The parent goes through the whole loop and starts one process per case; each of those skips to
  // the case with its own number.
  for (const auto& step : cases) {
    InOwnProcess([&] {
      IntelMachine machine(step.script, step.standIn);
      // The log is searched only once the state is reached, as the line may not be written before
      // that.
      EXPECT_TRUE(machine.Reaches(step.state) && machine.Logged(step.line)) << step.line;
    });
  }
}

TEST(IntelIpfClient, ReconnectsTheSameSessionAfterADisconnect) {
  InOwnProcess([] {
    IntelMachine machine("fail Request1");
    ASSERT_TRUE(machine.Reaches(kNoSession));
    const IpfParticipantRecord package = machine.client->Participants().at(0);
    // The participant is still listed after the failed request, but its temperature is no longer
    // given out.
    EXPECT_FALSE(machine.client->Temperature(package.participantId, package.domainId));
    SetScript("");
    EXPECT_TRUE(machine.Reaches(kReading));
    // There is no Create between the two rounds, which shows that the old session is connected
    // again.
    EXPECT_NE(StandInCalls().find("Request1 SetApp Connect Request9"), std::string::npos);
  });
}

TEST(IntelIpfClient, ALibraryThatCrashedIsNotEvenClosed) {
  InOwnProcess([] {
    IntelMachine machine("crash Request1");
    ASSERT_TRUE(machine.Reaches(kFaulted));
    EXPECT_TRUE(machine.client->Participants().empty());
    machine.client.reset();
    // Nothing follows the crashed request: neither Disconnect nor Destroy is called in a library
    // whose state is unknown.
    EXPECT_TRUE(StandInCalls().ends_with("Request1 "));
    EXPECT_TRUE(machine.Logged("ipfcore.dll faulted (exception 0xC0000005 at ipfcore.dll+0x"));
  });
}

TEST(IntelIpfClient, ACallThatHangsAgesTheValuesAndMayReturnAfterTheClientIsGone) {
  InOwnProcess([] {
    IntelMachine machine("");
    ASSERT_TRUE(machine.Reaches(kReading));
    const IpfParticipantRecord package = machine.client->Participants().at(0);
    SetScript("hang Request9");
    // With the worker stuck in Request9 nothing renews the value, so it disappears once it is too
    // old.
    EXPECT_TRUE(Eventually([&] { return !machine.client->Temperature(package.participantId, package.domainId); }));
    machine.client.reset();
    EXPECT_TRUE(machine.Logged("worker did not stop; detaching it"));
    SetScript("");
    // The record ended in Request9 while the call hung. Ending in Request14 proves that the
    // detached worker went on, so the library and the worker's data must outlive the client.
    EXPECT_TRUE(Eventually([] { return StandInCalls().ends_with("Request14 "); }));
  });
}

TEST(IntelIpfClient, AWorkerThatEndsByAnExceptionSaysSo) {
  IntelMachine machine("", nullptr);
  std::atomic<int> cycles = 0;
  // Throws on its first call, so a count of one at the end shows that neither polling Start nor
  // Collect brought the worker back.
  machine.client = MakeRealIntelIpfClient([&](const IpfPause&) -> IpfPoll {
    ++cycles;
    throw std::runtime_error("out of memory");
  });
  ASSERT_TRUE(machine.Reaches(kWorkerFailed));
  EXPECT_TRUE(machine.Logged("Intel Dynamic Tuning worker ended by an unexpected exception"));
  IntelIpfTelemetryState provider(std::move(machine.client));
  provider.Collect(kOneSecondRequest, kSecond, core::kCpuPackageDeviceId);
  EXPECT_EQ(provider.Status().mechanism,
            "Reading Intel Dynamic Tuning ended in an unexpected error; ZORV tries again when it is restarted");
  EXPECT_EQ(cycles, 1);
}

TEST(IntelIpfClient, ClosingThatHangsDoesNotHoldUpTheExit) {
  InOwnProcess([] {
    IntelMachine machine("hang Disconnect");
    ASSERT_TRUE(machine.Reaches(kReading));
    // Must return although Disconnect never does; the process then exits with that call still
    // stuck.
    machine.client.reset();
    EXPECT_TRUE(machine.Logged("worker did not stop; detaching it"));
  });
}

}  // namespace
}  // namespace zorv::providers
