/*
 * Runs one reliability read against this machine's WMI, with COM initialised on the calling thread
 * for as long as the connection lives.
 */
#include "platform/owned.h"
#include "providers/windows/hardware/storage/reliability_counters.h"

namespace zorv::providers {

ReliabilityRead ReadStorageReliabilityCounters(const ReliabilityJob& job) {
  const platform::ComApartment com(COINIT_MULTITHREADED);
  // Neither this nor a failed connection counts as incomplete, so the next read waits the full
  // period.
  if (!com.Usable()) return {};
  if (job.Stopped()) return {.incomplete = true};
  const WmiConnection wmi = ConnectWmi(LR"(ROOT\Microsoft\Windows\Storage)");
  if (!wmi) return {};
  return QueryReliabilityCounters(job, wmi, WindowsStorageSystem(), core::SteadyNowNs);
}

}  // namespace zorv::providers
