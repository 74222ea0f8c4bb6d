/*
 * Builds one complete snapshot of an invented machine from a sequence number and a few sizes. The
 * Fill functions write the system-wide readings straight into the snapshot, each reading tagged
 * with the provider it is said to come from, and the processes, inventories and devices are added
 * by functions defined elsewhere. The order matters: the envelope sets the sequence and the clocks
 * that later steps read, and the device rows reuse the processor and memory totals. The telemetry
 * frame comes last, since it is derived from the filled snapshot.
 */
#include "tests/support/full_machine.h"

#include <algorithm>

#include "core/sampling/sampling_health.h"
#include "tests/support/full_machine_moment.h"

namespace zorv::tests {
namespace {

using namespace core;
using namespace full_machine;

// Windows puts at most 64 logical processors in a group. Processor 70 therefore becomes number 6
// of group 1.
constexpr int kProcessorsPerGroup = 64;

// This has to run first: FillPower and FillProviderStatus read the sequence and the steady time
// from the snapshot.
void FillEnvelope(SystemSnapshot& s, const FullMachineOptions& options) {
  s.sequence = options.sequence;
  // The elapsed time equals the interval exactly, so the made-up sampling has no jitter.
  s.intervalNs = s.elapsedNs = options.intervalNs;
  // The clock is computed from the sequence instead of being counted up, so snapshots can be made
  // in any order. Sequence 3 at one second lies three seconds after kUptimeAtStartNs.
  s.uptimeNs = s.steadyTimeNs = kUptimeAtStartNs + static_cast<std::int64_t>(options.sequence) * options.intervalNs;
  // Wall time is boot time plus uptime, so the two clocks cannot drift apart from one snapshot to
  // the next.
  s.wallTimeNs = kBootUnixSeconds * kNsPerSecond + s.steadyTimeNs;

  const Readings boot = Moment(s).From("windows.boot"), os = Moment(s).From("windows.os");
  s.lastShutdownReason = boot.Text("User shutdown or restart");
  s.fastStartupEnabled = boot.Flag(true);
  s.osName = os.Text("Windows 11 Pro");
  s.osVersion = os.Text("24H2");
  s.osBuild = os.Text("26100.2605");
}

// The first half are performance cores with two threads each, on one NUMA node; the rest are efficiency cores.
void FillProcessors(SystemSnapshot& s, int count) {
  const Moment moment(s);
  const Readings times = moment.From("windows.cpu.processorPerformance");
  // An odd count gives the extra thread to the performance half: 5 makes 3 and 2.
  const int performance_threads = (count + 1) / 2;
  // One load scales every processor, so they rise and fall together while each keeps a wave of its
  // own.
  const double load = moment.Wave(0, 0.25, 1);
  double busy_sum = 0, kernel_sum = 0;
  for (int i = 0; i < count; ++i) {
    const bool performance = i < performance_threads;
    const double busy = load * (performance ? moment.Wave(10 + i, 12, 98) : moment.Wave(10 + i, 4, 55));
    // Kernel time is taken as a share of busy time, which keeps it below the busy time it is part
    // of.
    const double kernel = busy * moment.Wave(11 + i, 0.15, 0.4);
    s.logicalProcessors.push_back({static_cast<std::uint16_t>(i / kProcessorsPerGroup),
                                   static_cast<std::uint16_t>(i % kProcessorsPerGroup), performance ? 0u : 1u,
                                   performance ? ProcessorClass::kPerformance : ProcessorClass::kEfficiency,
                                   times.Number(busy), times.Number(kernel)});
    busy_sum += busy;
    kernel_sum += kernel;
  }
  s.logicalProcessorCount = count;
  // The totals are plain means of the rows above, so they agree with what the rows show. The floor
  // of 1 turns a machine without processors into 0 instead of 0 / 0.
  s.cpuBusyPct = times.Number(busy_sum / std::max(count, 1));
  s.cpuKernelPct = times.Number(kernel_sum / std::max(count, 1));

  const Readings facts = moment.From("windows.cpu.metadata");
  // Two performance threads share a core, so half of them are taken off the count: 16 processors
  // are 8 threads on 4 cores plus 8 single ones, which makes 12. The current frequency uses wave
  // 0, the same as the load.
  s.cpu = {.processorName = facts.Text("Northwind Helix 9 7800H Processor"),
           .currentFrequencyHz = facts.Count(moment.Wave(0, 2.4e9, 4.6e9)),
           .baseFrequencyHz = facts.Count(2.6e9),
           .physicalCores = facts.Count(count - performance_threads / 2),
           .sockets = facts.Count(1),
           .virtualization = facts.Text("Enabled"),
           .virtualMachine = facts.Flag(false),
           .l1CacheBytes = facts.Count(1088 * kKiB),
           .l2CacheBytes = facts.Count(9 * kMiB),
           .l3CacheBytes = facts.Count(24 * kMiB),
           .frequencyDriver = facts.Text("Windows processor power management"),
           .frequencyGovernor = facts.Text("Balanced"),
           .powerPreference = facts.Text("Balanced")};
}

void FillMemory(SystemSnapshot& s) {
  const Moment moment(s);
  const Readings status = moment.From("windows.memory"), modules = moment.From("windows.memory.smbios");
  // Rounding down to a whole byte lets the in-use and available figures add up to exactly 32 GiB.
  // At 14 GiB in use, 18 GiB are available.
  const double in_use = std::floor(moment.Wave(1, 13.5, 16.5) * kGiB);
  s.physicalTotalBytes = status.Count(32 * kGiB);
  s.physicalInUseBytes = status.Count(in_use);
  s.physicalAvailableBytes = status.Count(32 * kGiB - in_use);
  s.cachedBytes = status.Count(moment.Wave(2, 8.5, 9.5) * kGiB);
  s.swapTotalBytes = status.Count(4 * kGiB);
  s.swapUsedBytes = status.Count(moment.Wave(3, 310, 380) * kMiB);
  // The commit limit is the 32 GiB of memory plus the 4 GiB of swap. The committed size stays 4.5
  // GiB above the memory in use, so it peaks near 21 GiB, well under that limit.
  s.memory = {.committedBytes = status.Count(in_use + 4.5 * kGiB),
              .commitLimitBytes = status.Count(36 * kGiB),
              .memorySpeed = modules.Count(5.6e9),
              .populatedMemorySlots = modules.Count(2),
              .totalMemorySlots = modules.Count(4),
              .memoryFormFactor = modules.Text("SODIMM"),
              .memoryType = modules.Text("DDR5")};
  // These readings are marked unsupported under the provider that would supply them, in line with
  // the system.memory capability, which says that compression is unavailable.
  moment.From("windows.memory.compression").Unsupported(s.memoryCompression);
  moment.From("windows.memory.pressure")
      .Unsupported(s.memoryPressurePct, s.memoryPressureExtra1, s.memoryPressureExtra2, s.memoryPressureExtra3);
}

void FillPower(SystemSnapshot& s) {
  const Moment moment(s);
  const Readings status = moment.From("windows.power.system-power-status");
  const Readings battery = moment.From("windows.power.battery-ioctl");
  // The battery loses one point per 60 snapshots and stops at 12: sequence 600 gives 72, and the
  // floor is reached at 4200. The cast keeps the fraction, which integer division would drop.
  const double charge = std::max(12.0, 82 - static_cast<double>(s.sequence) / 60);
  moment.From("windows.thermal.no-pressure-api").Unsupported(s.thermalState);
  s.powerSource = status.Text("Battery");
  s.lowPowerMode = status.Flag(false);
  s.batteryChargePct = status.Number(std::round(charge));
  s.batteryCharging = status.Flag(false);
  // This uses the unrounded charge at 75 seconds a point, so the time falls with each snapshot
  // while the percentage holds still. A charge of 72 leaves 5400 seconds.
  s.batteryTimeRemainingS = status.Count(charge * 75);
  s.batteryCycleCount = battery.Count(143);
  s.batteryCondition = battery.Text("Normal");
  s.systemPowerW =
      moment.From("windows.power.battery-discharge-rate", ProvenanceFlag::kSecondary).Number(moment.Wave(0, 38, 96));
}

void FillProviderStatus(SystemSnapshot& s) {
  // The process row has to stay first, because its sample duration is set through front() below.
  constexpr std::pair<const char*, const char*> kRows[] = {
      {"windows.process", "Process inventory refreshed"},
      {"windows.system", "Windows CPU and memory metrics collected"},
      {"windows.disk", "Logical-drive inventory and performance counters refreshed"},
      {"windows.network", "Network interface inventory refreshed"},
      {"windows.slowInventory", "Reused coherent slow-tier inventory"},
      {"windows.sessions", "Session inventory refreshed"},
      {"windows.services", "Service inventory refreshed"},
      {"windows.startup.userRun", "Run-key inventory refreshed"},
      {"windows.startup.machineRun", "Run-key inventory refreshed"},
  };
  // Each row takes the sequence and time of this very snapshot as its last good ones, so no
  // provider looks stale.
  for (const auto& [id, diagnostic] : kRows) {
    s.providerStatus.push_back({.providerId = id,
                                .lastGoodGeneration = s.sequence,
                                .lastGoodSteadyNs = s.steadyTimeNs,
                                .diagnostic = diagnostic});
  }
  s.providerStatus.front().sampleDurationNs = 6 * kNsPerMillisecond;
  // This comes after the table's rows are in place, so front() above still means the process
  // provider.
  AppendSamplingEngineStatus(s, {}, {});
}

// The catalogue is fixed and does not look at the options or the snapshot. It mixes available,
// limited and unavailable entries, so that pages have each of these to show.
CapabilityCatalogue MakeCapabilities() {
  using enum Availability;
  return {
      {"actions.efficiency", {kAvailable, "EcoQoS execution-speed throttling"}},
      {"actions.priority", {kAvailable, "SetPriorityClass"}},
      {"actions.resume", {kLimited, "NtResumeProcess when exported by the running Windows version"}},
      {"actions.suspend", {kLimited, "NtSuspendProcess when exported by the running Windows version"}},
      {"actions.terminate", {kAvailable, "TerminateProcess"}},
      {"appHistory", {kAvailable, "Usage database read"}},
      {"cpu.package.telemetry", {kAvailable, "CPU package, integrated-graphics and board temperatures"}},
      {"cpu.power", {kLimited, "Windows EMI where platform firmware exposes it"}},
      {"disk.capacity", {kLimited, "Logical volume capacity fallback"}},
      {"disk.performance", {kLimited, "IOCTL_DISK_PERFORMANCE logical-volume fallback"}},
      {"energy.meter", {kLimited, "Optional Windows Energy Metering Interface channels"}},
      {"gpu.telemetry", {kAvailable, "DXCore adapters with GPU Engine counters"}},
      {"hardware.telemetry",
       {kAvailable, "Canonical hardware telemetry frame with stable device and metric identities"}},
      {"installedApps", {kAvailable, "Installed-app census complete"}},
      {"network.interface", {kAvailable, "GetIfTable2"}},
      {"network.process", {kUnavailable, "ETW attribution adapter not yet implemented"}},
      {"npu.telemetry", {kLimited, "DXCore adapter enumeration"}},
      {"process.disk", {kLimited, "GetProcessIoCounters includes non-disk I/O"}},
      {"process.grouping", {kLimited, "Visible top-level windows plus creation-validated ancestry"}},
      {"process.telemetry", {kAvailable, "NtQuerySystemInformation(SystemProcessInformation)"}},
      {"services", {kAvailable, "Service Control Manager inventory on a four-second slow tier"}},
      {"sessions", {kLimited, "WTS inventory with logon identity on a four-second slow tier"}},
      {"startup", {kLimited, "HKCU/HKLM Run keys and Startup folders on a four-second slow tier"}},
      {"storage.physical", {kLimited, "Safe OS-mediated physical-disk inventory"}},
      {"storage.smart", {kLimited, "Safe OS-mediated temperature, wear, power-on time, and error counters"}},
      {"system.cpu", {kAvailable, "Group-aware NtQuerySystemInformation processor-time utilization"}},
      {"system.cpu.kernelTimes", {kAvailable, "Per-logical-processor privileged busy-time deltas"}},
      {"system.cpu.logicalProcessors",
       {kAvailable, "Processor performance information keyed by processor group and number"}},
      {"system.memory", {kLimited, "GlobalMemoryStatusEx; compression unavailable"}},
      {"thermal.sensors", {kLimited, "ACPI thermal zones from the Thermal Zone Information counters"}},
  };
}

}  // namespace

// AddDevices must follow FillProcessors and FillMemory, whose totals it copies into the processor
// and memory rows.
std::shared_ptr<SystemSnapshot> MakeFullMachineSnapshot(const FullMachineOptions& options) {
  auto snapshot = MakeSystemSnapshot();
  FillEnvelope(*snapshot, options);
  FillProcessors(*snapshot, options.logicalProcessorCount);
  FillMemory(*snapshot);
  FillPower(*snapshot);
  AddProcesses(*snapshot, options.processCount);
  AddInventories(*snapshot);
  AddDevices(*snapshot);
  FillProviderStatus(*snapshot);
  snapshot->capabilities = MakeCapabilities();

  // Without a state from the caller the frame starts from an empty one that ends with this call,
  // so nothing carries over to the next snapshot.
  FrameBuilderState fresh_state;
  snapshot->telemetry = BuildHardwareTelemetryFrame(options.frameState ? *options.frameState : fresh_state, *snapshot,
                                                    MakeFullMachineExtras(*snapshot));
  return snapshot;
}

}  // namespace zorv::tests
