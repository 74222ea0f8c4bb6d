// The whole way from a vendor's library to the frame of a real sampling pass.
#include <gtest/gtest.h>

#include "platform/late_bound.h"
#include "providers/windows/hardware/processor/amd_ryzen_master_telemetry.h"
#include "providers/windows/platform_services_factory.h"
#include "tests/providers/windows/hardware/extras_checks.h"
#include "tests/providers/windows/hardware/processor/vendor_machine.h"

namespace zorv::providers {
namespace {

using namespace tests;

void ExpectPackageTemperature(double celsius) {
  // Both calls affect the whole process and come before the services exist, as they would when the
  // program starts.
  InitializeRyzenMasterSdkAtStartup();
  platform::RestrictLibrarySearch();
  const auto services = CreatePlatformServices({.collectAppHistory = false});
  core::SampleRequest request = kOneSecondRequest;
  std::shared_ptr<const core::SystemSnapshot> snapshot;
  // The vendor's value arrives in the background, so early passes may lack it, and each new pass
  // gets its own sequence number. Eventually runs the condition once more after it holds, so the
  // checks below see the snapshot of that last pass.
  EXPECT_TRUE(Eventually([&] {
    ++request.sequence;
    snapshot = services->SnapshotSource().Collect(request);
    const auto* sample = snapshot->telemetry->FindMetric(core::kCpuPackageDeviceId, "cpu.package.temperature_c");
    return sample && sample->reading.value == celsius;
  }));
  EXPECT_TRUE(core::IsFrameValid(*snapshot->telemetry));
  EXPECT_EQ(snapshot->capabilities.at("cpu.package.telemetry").availability, core::Availability::kAvailable);
}

TEST(ProcessorSensorsInThePass, Amd) {
  InOwnProcess([] {
    VendorMachine machine(L"AuthenticAMD", L"ZORV_AMD_TELEMETRY_LOG");
    machine.SetValue(LR"(SOFTWARE\AMD\RyzenMasterMonitoringSDK)", L"InstallationPath", machine.folder.Path());
    // The registry names the installation folder, while the library lies in its bin folder.
    machine.Install("fake_ryzen_platform.dll", "bin/Platform.dll");
    ExpectPackageTemperature(61.5);
  });
}

TEST(ProcessorSensorsInThePass, Intel) {
  InOwnProcess([] {
    VendorMachine machine(L"GenuineIntel", L"ZORV_INTEL_IPF_LOG");
    machine.SetValue(LR"(SYSTEM\CurrentControlSet\Services\ipfsvc)", L"ImagePath", machine.folder / "ipfsvc.exe");
    machine.Install("fake_ipfcore.dll", "ipfcore.dll");
    ExpectPackageTemperature(49);
  });
}

}  // namespace
}  // namespace zorv::providers
