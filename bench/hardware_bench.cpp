// What the hardware providers cost: on a machine crowded with GPU users, and on one without any of their hardware.
#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "bench/goal.h"
#include "core/model/clock.h"
#include "core/model/printf.h"
#include "platform/utf.h"
#include "providers/windows/hardware/energy_meters.h"
#include "providers/windows/hardware/gpu/gpu_devices.h"
#include "providers/windows/hardware/processor/amd_ryzen_master_telemetry.h"
#include "providers/windows/hardware/processor/intel_ipf_telemetry.h"
#include "providers/windows/hardware/storage/storage_reliability_telemetry.h"
#include "providers/windows/hardware/thermal_zones.h"

namespace {

using namespace zorv;
using namespace zorv::providers;

// Every process uses 25 engines, and a tenth of the instances are busy. Windows lists them by name.
double FoldMilliseconds(int instances) {
  constexpr const char* kTypes[] = {"3D", "Copy", "VideoDecode", "VideoEncode", "Compute_0"};
  std::vector<std::wstring> names;
  for (int i = 0; i < instances; ++i) {
    names.push_back(platform::Utf8ToWide(core::Printf("pid_%d_luid_0x00000000_0x%08X_phys_0_eng_%d_engtype_%s",
                                                      i / 25 * 4, 0xD1F3 + i / 25 % 2, i % 25, kTypes[i % 5])));
  }
  std::ranges::sort(names);
  // As the query hands them over: in memory in the order of the list.
  names = std::vector(names);

  GpuCounterFold fold;
  return bench::BestMilliseconds(40, [&] {
    for (int i = 0; i < instances; ++i) fold.AddEngineUtilization(names[i], i % 10 == 0 ? 1.5 : 0);
    bench::Keep(fold.Finish());
  });
}

// The mean of ten passes a second apart, which takes in the work that is done only every so often.
double SteadyPassMilliseconds() {
  constexpr int kPasses = 10;
  WindowsGpuState gpus;
  WindowsStorageReliabilityTelemetryState storage;
  WindowsEnergyMeterTelemetryState energy;
  AmdRyzenMasterTelemetryState amd;
  IntelIpfTelemetryState intel;
  WindowsAcpiThermalTelemetryState thermal;
  const core::SystemSnapshot snapshot;
  core::SampleRequest request{.intervalNs = core::kNsPerSecond, .elapsedNs = core::kNsPerSecond};
  std::int64_t now_ns = core::SteadyNowNs();

  const auto passes = [&] {
    for (int pass = 0; pass < kPasses; ++pass) {
      ++request.sequence;
      now_ns += core::kNsPerSecond;
      bench::Keep(ReadGpuAndNpuDevices(gpus, request, now_ns, EnumerateDxCoreAdapters()));
      bench::Keep(storage.Collect(snapshot, request, now_ns));
      bench::Keep(energy.Collect(request, now_ns, core::kCpuPackageDeviceId));
      bench::Keep(amd.Collect(request, now_ns, core::kCpuPackageDeviceId));
      bench::Keep(intel.Collect(request, now_ns, core::kCpuPackageDeviceId));
      bench::Keep(thermal.Collect(request, now_ns));
    }
  };
  // Lets the first background reads finish.
  passes();
  std::this_thread::sleep_for(std::chrono::seconds(1));
  return bench::BestMilliseconds(10, passes) / kPasses;
}

}  // namespace

int main() {
  const double crowded = FoldMilliseconds(50'000);
  bench::ReportAtMost("Folding 50,000 GPU counter instances", crowded, 15, "ms");
  bench::ReportAtMost("Folding 50,000 GPU counter instances, against 5,000", crowded / FoldMilliseconds(5'000), 12,
                      "times");
  bench::ReportAtMost("Hardware providers in a steady pass, without their hardware", SteadyPassMilliseconds(), 2, "ms");
}
