/*
 * Picks the source of a pass's disk health: direct probes when the switch is on, otherwise the
 * reliability counters merged with the last probe that the user asked for.
 */
#include "providers/windows/storage_telemetry.h"

#include <utility>

#include "platform/environment.h"
#include "providers/windows/hardware/storage/manual_storage_probe.h"

namespace zorv::providers {

bool PhysicalDiskProbesEnabled() {
  return platform::IsEnvironmentSwitchOn(L"ZORV_ENABLE_WINDOWS_PHYSICAL_DISK_PROBES");
}

core::HardwareTelemetryExtras StorageTelemetry::Collect(const core::SystemSnapshot& snapshot,
                                                        const core::SampleRequest& request) {
  const std::int64_t now_ns = snapshot.steadyTimeNs;
  // Returns before the counters are read or the held probe is touched.
  if (PhysicalDiskProbesEnabled()) return physical_.Collect(snapshot, request, now_ns);

  core::HardwareTelemetryExtras counters = reliability_.Collect(snapshot, request, now_ns);
  // Taking the request uses it up, so one request leads to one probe; later passes only age its
  // result.
  if (TakeManualStorageProbeRequest()) {
    manual_probe_.Hold(physical_.Collect(snapshot, request, now_ns), snapshot.devices, now_ns);
  } else {
    manual_probe_.AgeManualProbeResult(snapshot.devices, now_ns);
  }
  return MergeManualProbeExtras(std::move(counters), manual_probe_.Extras());
}

void StorageTelemetry::Reset() {
  physical_.Reset();
  reliability_.Reset();
}

}  // namespace zorv::providers
