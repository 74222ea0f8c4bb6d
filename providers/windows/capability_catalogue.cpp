/*
 * Two constant tables pair capability ids with an availability and a text, and DescribeMechanisms
 * turns them into one catalogue. Rows of the first table hold whatever the machine is like; a row
 * of the second points at a MachineFacts member and carries both answers, so that choosing is a
 * lookup and not a chain of conditions. Nothing here probes the machine: the caller must have
 * settled the facts first, and a catalogue does not follow later changes to them.
 * CpuPackageTelemetryCapability stands apart and picks between two entries that its caller
 * supplies.
 */
#include "providers/windows/capability_catalogue.h"

#include <utility>

namespace zorv::providers {
namespace {

using enum core::Availability;

// Points at its text instead of owning a string, so that the tables can be compile-time constants.
// The text must therefore be a literal or something else that lives as long as the table.
struct Mechanism {
  core::Availability availability;
  const char* text;

  // The values are matched by position, so their order must stay that of the members of
  // core::CapabilityEntry.
  core::CapabilityEntry Entry() const { return {availability, text}; }
};

struct FixedCapability {
  const char* id;
  Mechanism mechanism;
};

// Both answers stand side by side in the row, so a change to one is made in sight of the other.
struct DependentCapability {
  const char* id;
  // A pointer to a member, not a value: the row is fixed at compile time, while the facts are
  // known only at run time and are supplied in DescribeMechanisms.
  bool MachineFacts::* fact;
  Mechanism with;
  Mechanism without;
};

// kLimited also serves where the outcome varies from one machine to the next: the suspend and
// resume rows say "when exported" and leave it at that, without looking for the export. A row
// whose answer has to follow a fact belongs in the table below. An id may stand in one table only,
// and once.
constexpr FixedCapability kFixedCapabilities[] = {
    {"actions.efficiency", {kAvailable, "EcoQoS execution-speed throttling"}},
    {"actions.priority", {kAvailable, "SetPriorityClass"}},
    {"actions.resume", {kLimited, "NtResumeProcess when exported by the running Windows version"}},
    {"actions.suspend", {kLimited, "NtSuspendProcess when exported by the running Windows version"}},
    {"actions.terminate", {kAvailable, "TerminateProcess"}},
    {"cpu.power",
     {kLimited,
      "AMD Ryzen Master Monitoring SDK package/core/SoC power where the SDK is installed and its driver permits "
      "access; Windows EMI where platform firmware exposes it"}},
    {"disk.capacity", {kLimited, "Logical volume capacity fallback"}},
    {"disk.performance",
     {kLimited,
      "IOCTL_DISK_PERFORMANCE logical-volume fallback; not physical-disk equivalence and availability depends on "
      "storage-stack access"}},
    {"energy.meter",
     {kLimited,
      "Optional Windows Energy Metering Interface channels when a hardware/driver provider exposes them; battery "
      "discharge-rate fallback remains available on portable systems"}},
    {"hardware.telemetry", {kAvailable, "Canonical hardware telemetry frame with stable device and metric identities"}},
    {"network.interface", {kAvailable, "GetIfTable2"}},
    // No source attributes network use to processes, so every process's network reading is marked unsupported;
    // this is what the capability list tells the user about it.
    {"network.process", {kUnavailable, "ETW attribution adapter not yet implemented"}},
    {"process.disk", {kLimited, "GetProcessIoCounters includes non-disk I/O"}},
    {"process.grouping",
     {kLimited, "Visible top-level windows plus creation-validated ancestry; package and AUMID metadata pending"}},
    {"services", {kAvailable, "Service Control Manager inventory on a four-second slow tier"}},
    {"sessions",
     {kLimited, "WTS inventory with logon identity on a four-second slow tier; client metadata is limited"}},
    {"startup",
     {kLimited,
      "HKCU/HKLM Run keys, StartupApproved state, and per-user/all-users Startup folders on a four-second slow tier; "
      "packaged tasks pending"}},
    {"system.memory", {kLimited, "GlobalMemoryStatusEx; compression unavailable"}},
};

// Rows may share a fact: nativeQueryPresent decides the three system.cpu rows together, and
// physicalDiskProbes both storage rows. A missing fact need not mean kUnavailable. Without
// nativeQueryPresent, system.cpu drops to kLimited because GetSystemTimes still gives totals, but
// system.cpu.logicalProcessors drops to kUnavailable because totals cannot be split by processor.
// In the storage rows both answers are kLimited, and only the text changes.
constexpr DependentCapability kDependentCapabilities[] = {
    {"npu.telemetry",
     &MachineFacts::npuPresent,
     {kLimited,
      "DXCore adapter enumeration; utilization uses GPU Engine counters when reported, and runtime-gated "
      "resident-memory, temperature, engine-clock, and memory-clock states are exposed when the driver supports them; "
      "power is unavailable"},
     {kUnavailable, "No hardware NPU adapter reported by DXCore"}},
    {"process.telemetry",
     &MachineFacts::nativeProcessRecords,
     {kAvailable, "NtQuerySystemInformation(SystemProcessInformation)"},
     {kLimited,
      "NtQuerySystemInformation unavailable; handle-bound Toolhelp/PSAPI fallback with parent, thread-count, and "
      "base-priority metadata unavailable"}},
    {"storage.physical",
     &MachineFacts::physicalDiskProbes,
     {kLimited, "Diagnostic opt-in SetupAPI physical-disk inventory with raw storage IOCTL counters"},
     {kLimited,
      "Safe OS-mediated physical-disk inventory is available when the Windows Storage Management provider publishes "
      "reliability counters; raw storage IOCTLs remain diagnostic opt-in"}},
    {"storage.smart",
     &MachineFacts::physicalDiskProbes,
     {kLimited, "Diagnostic opt-in NVMe health log, ATA SMART attribute table, and storage temperature pass-through"},
     {kLimited,
      "Safe OS-mediated temperature, wear, power-on time, and error counters when published by "
      "MSFT_StorageReliabilityCounter, plus the ATA drive's own SMART verdict where the controller passes the command "
      "through; the raw attribute table and NVMe pass-through remain disabled by default"}},
    {"system.cpu",
     &MachineFacts::nativeQueryPresent,
     {kAvailable, "Group-aware NtQuerySystemInformation processor-time utilization with GetSystemTimes fallback"},
     {kLimited, "GetSystemTimes processor-time utilization; per-logical-processor data unavailable"}},
    {"system.cpu.kernelTimes",
     &MachineFacts::nativeQueryPresent,
     {kAvailable, "Per-logical-processor privileged busy-time deltas"},
     {kLimited, "Aggregate GetSystemTimes kernel busy-time fallback"}},
    {"system.cpu.logicalProcessors",
     &MachineFacts::nativeQueryPresent,
     {kAvailable, "Processor performance information keyed by processor group and number"},
     {kUnavailable, "SystemProcessorPerformanceInformation unavailable"}},
};

}  // namespace

// Facts left at their defaults are false, so they select the "without" answer of each dependent
// row. The ids of the two tables do not overlap, so the order of the two loops does not matter.
core::CapabilityCatalogue DescribeMechanisms(const MachineFacts& facts) {
  core::CapabilityCatalogue catalogue;
  for (const auto& [id, mechanism] : kFixedCapabilities) catalogue.emplace(id, mechanism.Entry());
  for (const auto& [id, fact, with, without] : kDependentCapabilities) {
    // With npuPresent set, the npu.telemetry row yields its kLimited entry, and otherwise the
    // kUnavailable one. The brackets are needed: without them, Entry() would apply to the second
    // answer alone.
    catalogue.emplace(id, (facts.*fact ? with : without).Entry());
  }
  return catalogue;
}

// The AMD entry is the default, and gives way only when it is kNotApplicable and the Intel one is
// not. An AMD entry of kUnavailable therefore still wins over an Intel entry of kAvailable, and
// when neither applies the AMD entry is returned.
core::CapabilityEntry CpuPackageTelemetryCapability(core::CapabilityEntry amd, core::CapabilityEntry intel) {
  // Both parameters are the function's own copies, so moving from the chosen one leaves the
  // caller's entries alone.
  return std::move(amd.availability == kNotApplicable && intel.availability != kNotApplicable ? intel : amd);
}

}  // namespace zorv::providers
