#include "providers/windows/windows_platform_services.h"

#include <windows.h>

#include <algorithm>
#include <string_view>
#include <utility>

#include "core/model/clock.h"
#include "platform/nt.h"
#include "platform/utf.h"
#include "providers/windows/capability_catalogue.h"
#include "providers/windows/pass_extras.h"
#include "providers/windows/sampling_log.h"
#include "providers/windows/snapshot_envelope.h"
#include "providers/windows/system/memory_status.h"
#include "providers/windows/system/power_status.h"
#include "providers/windows/system/process_details.h"
#include "providers/windows/system_devices.h"

namespace zorv::providers {
namespace {

constexpr char kInstalledAppsCapability[] = "installedApps";
constexpr char kCpuPackageCapability[] = "cpu.package.telemetry";
constexpr char kThermalCapability[] = "thermal.sensors";
constexpr char kProcessCapability[] = "process.telemetry";

core::ProviderState HealthyIf(bool good) {
  return good ? core::ProviderState::kHealthy : core::ProviderState::kUnavailable;
}

void AppendDevices(core::SystemSnapshot& snapshot, std::vector<core::DeviceSnapshot> devices) {
  std::ranges::move(devices, std::back_inserter(snapshot.devices));
}

void AddComputerDevice(core::HardwareTelemetryExtras& extras) {
  wchar_t name[MAX_COMPUTERNAME_LENGTH + 1];
  auto length = static_cast<DWORD>(std::size(name));
  if (!GetComputerNameW(name, &length) || length == 0) return;
  extras.devices.push_back(core::MakeHardwareDeviceDescriptor(core::kSystemDeviceId, core::HardwareDeviceClass::kSystem,
                                                              platform::ToUtf8({name, length}), "Windows PC"));
}

}  // namespace

// What the phases of one pass hand on to each other.
struct WindowsPlatformServices::Pass {
  const core::SampleRequest& request;
  const std::int64_t timeNs = core::SteadyNowNs();
  const std::shared_ptr<core::SystemSnapshot> shared;
  core::SystemSnapshot& snapshot = *shared;
  bool cancelled = false;  // by a reader

  std::vector<DxCoreAdapterInfo> adapters;
  core::CpuTopology topology;
  ProcessInventoryResult inventory;
  ProcessIdMap pids;  // empty when the inventory failed, even if old rows stand in for it
  SystemTimes systemTimes;
  LogicalProcessorTimesReading processorTimes;
  NetworkInterfaceReadResult network;
  DiskDeviceReadResult disks;
  WindowsGpuResult gpus;
  SlowTier::Outcome slowTier = SlowTier::Outcome::kNotDue;
  core::HardwareTelemetryExtras extras, amdExtras;

  bool Stopped() const { return cancelled || request.stopToken.stop_requested(); }
};

struct WindowsPlatformServices::Phase {
  std::string_view name;  // in the sampling log and the startup journal
  void (WindowsPlatformServices::*run)(Pass&);
};

std::span<const WindowsPlatformServices::Phase> WindowsPlatformServices::Phases() {
  using Self = WindowsPlatformServices;
  static constexpr Phase kPhases[] = {
      {"dxcore", &Self::FindAdapters},
      {"envelope", &Self::FillEnvelope},
      {"cpudetails", &Self::ReadCpuDetails},
      {"processes", &Self::ReadProcesses},
      {"processgroup", &Self::BuildProcessRows},
      {"systemcpu", &Self::ReadCpuTimes},
      {"cpupercent", &Self::DeriveCpuPercentages},
      {"memory", &Self::ReadMemory},
      {"battery", &Self::ReadBattery},
      {"network", &Self::ReadNetwork},
      {"networkrows", &Self::BuildNetworkRows},
      {"disk", &Self::ReadDisks},
      {"gpu", &Self::ReadGpus},
      {"gpurows", &Self::BuildGpuAndSystemRows},
      {"slowinventory", &Self::RefreshSlowInventories},
      {"slowrows", &Self::BuildSlowRows},
      {"apphistory", &Self::PollAppHistory},
      {"installedapps", &Self::PollInstalledApps},
      {"health", &Self::ReportHealth},
      {"storage", &Self::CollectStorage},
      {"energy", &Self::CollectEnergy},
      {"amd", &Self::CollectAmdTelemetry},
      {"intelipf", &Self::CollectIntelIpfTelemetry},
      {"cpuextras", &Self::DescribeProcessors},
      {"thermal", &Self::CollectThermalZones},
      {"notresponding", &Self::MarkNotResponding},
      {"telemetrybuild", &Self::BuildTelemetryFrame},
  };
  return kPhases;
}

std::unique_ptr<PlatformServices> CreatePlatformServices(const PlatformServicesOptions& options) {
  return std::make_unique<WindowsPlatformServices>(options, WindowsInventoryReaders());
}

WindowsPlatformServices::WindowsPlatformServices(const PlatformServicesOptions& options,
                                                 const InventoryReaders& inventories,
                                                 platform::NtQuerySystemInformationCall* process_query)
    : process_reader_(process_query),
      thermal_capability_(
          DescribeThermalSensorsCapability(core::ReadingStatus::kPending, "Thermal zones have not been read")),
      slow_tier_(inventories),
      installed_apps_(options.collectInstalledApps ? inventories.collectInstalledApps : nullptr),
      app_history_(options.collectAppHistory ? inventories.readAppHistory : nullptr) {}

std::shared_ptr<core::SystemSnapshot> WindowsPlatformServices::Collect(const core::SampleRequest& request) {
  if (request.stopToken.stop_requested()) return nullptr;
  Pass pass{.request = request, .shared = processes_.MakeSnapshot()};
  SamplingLogPass log(request.sequence, request.intervalNs);
  for (const Phase& phase : Phases()) {
    log.Enter(phase.name);
    (this->*phase.run)(pass);
    log.Mark(phase.name);
    if (pass.Stopped()) return nullptr;
  }
  return pass.shared;
}

void WindowsPlatformServices::ResetSamplingState() {
  processes_.Reset();
  cpu_utilization_.Reset();
  network_.ForgetBaselines();
  volumes_.Reset();
  storage_.Reset();
  energy_meters_.Reset();
  amd_.Reset();
  intel_.Reset();
  slow_tier_.Reset();
}

core::ProcessOpenResources WindowsPlatformServices::ReadProcessDetails(const core::ProcessKey& key) {
  return providers::ReadProcessDetails(key);
}

core::CapabilityCatalogue WindowsPlatformServices::DescribeCapabilities() {
  return DescribeCapabilities(EnumerateDxCoreAdapters());
}

core::CapabilityCatalogue WindowsPlatformServices::DescribeCapabilities(
    std::span<const DxCoreAdapterInfo> adapters) const {
  core::CapabilityCatalogue catalogue = DescribeMechanisms({
      .npuPresent = std::ranges::count(adapters, core::DeviceKind::kNpu, &DxCoreAdapterInfo::kind) > 0,
      .nativeQueryPresent = platform::ResolveNtQuerySystemInformation() != nullptr,
      .nativeProcessRecords = process_reader_.ReadsNativeRecords(),
      .physicalDiskProbes = PhysicalDiskProbesEnabled(),
  });
  catalogue["appHistory"] = app_history_.Capability();
  catalogue["gpu.telemetry"] = DescribeGpuTelemetryCapability(adapters);
  catalogue[kCpuPackageCapability] = CpuPackageTelemetryCapability(amd_.Status(), intel_.Status());
  catalogue[kInstalledAppsCapability] = installed_apps_.InstalledAppsCapability();
  catalogue[kThermalCapability] = thermal_capability_;
  return catalogue;
}

void WindowsPlatformServices::FindAdapters(Pass& pass) { pass.adapters = EnumerateDxCoreAdapters(); }

void WindowsPlatformServices::FillEnvelope(Pass& pass) {
  if (pass.request.discontinuity) {
    processes_.Reset();
    slow_tier_.Reset();
  }
  FillSnapshotEnvelope(pass.snapshot, pass.request, pass.timeNs);
  pass.snapshot.capabilities = DescribeCapabilities(pass.adapters);
}

void WindowsPlatformServices::ReadCpuDetails(Pass& pass) {
  pass.snapshot.cpu = cpu_metadata_.ReadCpuMetadata(pass.request, pass.timeNs, pass.topology);
}

void WindowsPlatformServices::ReadProcesses(Pass& pass) {
  const bool native_before = process_reader_.ReadsNativeRecords();
  pass.inventory = process_reader_.ReadProcessInventory(pass.request, pass.timeNs, processes_.TakeInventoryList());
  pass.cancelled = pass.inventory.cancelled;
  // The envelope described the road that the last pass took; this pass may have taken the other.
  if (process_reader_.ReadsNativeRecords() != native_before) {
    pass.snapshot.capabilities[kProcessCapability] =
        DescribeMechanisms({.nativeProcessRecords = !native_before}).at(kProcessCapability);
  }
}

void WindowsPlatformServices::BuildProcessRows(Pass& pass) {
  if (!pass.inventory.usable) {
    processes_.PublishStandIn(pass.snapshot, pass.inventory, core::SteadyNowNs());
    return;
  }
  pass.pids = IndexByProcessId(pass.inventory.entries);
  const VisibleWindowScan windows = EnumerateVisibleWindows(pass.pids, pass.request);
  pass.cancelled = windows.cancelled ||
                   !processes_.PublishRows(pass.shared, std::move(pass.inventory), pass.pids, windows, pass.request);
}

void WindowsPlatformServices::ReadCpuTimes(Pass& pass) {
  pass.systemTimes = ReadSystemTimes();
  pass.processorTimes = cpu_times_.ReadLogicalProcessorTimes();
}

void WindowsPlatformServices::DeriveCpuPercentages(Pass& pass) {
  cpu_utilization_.Update(pass.snapshot, pass.systemTimes, pass.processorTimes, pass.request, pass.timeNs);
}

void WindowsPlatformServices::ReadMemory(Pass& pass) { ReadMemoryStatus(pass.snapshot, pass.request, pass.timeNs); }

void WindowsPlatformServices::ReadBattery(Pass& pass) { CollectPowerStatus(pass.snapshot, pass.request, pass.timeNs); }

void WindowsPlatformServices::ReadNetwork(Pass& pass) {
  pass.network = ReadNetworkInterfaces(pass.request.stopToken, wifi_.Poll(pass.request, pass.timeNs));
  pass.cancelled = pass.network.cancelled;
}

void WindowsPlatformServices::BuildNetworkRows(Pass& pass) {
  network_.PublishRows(pass.snapshot, pass.network, pass.request);
}

void WindowsPlatformServices::ReadDisks(Pass& pass) {
  pass.disks = volumes_.ReadDiskDevices(pass.request, pass.timeNs);
  pass.cancelled = pass.disks.cancelled;
  AppendDevices(pass.snapshot, std::move(pass.disks.devices));
}

void WindowsPlatformServices::ReadGpus(Pass& pass) {
  pass.gpus = ReadGpuAndNpuDevices(gpus_, pass.request, pass.timeNs, pass.adapters);
}

void WindowsPlatformServices::BuildGpuAndSystemRows(Pass& pass) {
  // The ids of rows that stand in for a failed inventory may belong to other processes by now.
  if (!pass.pids.empty()) {
    const core::Provenance provenance = core::MakeProvenance("windows.gpu.process", pass.request, pass.timeNs);
    for (core::ProcessSnapshot& process : pass.snapshot.processes) {
      const auto share = pass.gpus.processUtilizationPct.find(process.key.pid);
      if (share == pass.gpus.processUtilizationPct.end()) continue;
      process.gpuPercent = core::MakeMetricReadingFromDouble(share->second, provenance);
    }
  }
  AppendDevices(pass.snapshot, std::move(pass.gpus.devices));
  pass.snapshot.devices.push_back(MakeProcessorDevice(pass.snapshot, pass.request));
  pass.snapshot.devices.push_back(MakeMemoryDevice(pass.snapshot, pass.request));
}

void WindowsPlatformServices::RefreshSlowInventories(Pass& pass) {
  std::span<const core::ProcessSnapshot> live_processes;
  if (!pass.pids.empty()) live_processes = pass.snapshot.processes;
  pass.slowTier = slow_tier_.RefreshSlowTier(pass.request, pass.timeNs, pass.pids, live_processes);
  pass.cancelled = pass.slowTier == SlowTier::Outcome::kStopped;
}

void WindowsPlatformServices::BuildSlowRows(Pass& pass) {
  slow_tier_.PublishRows(pass.snapshot, pass.request, pass.pids);
}

void WindowsPlatformServices::PollAppHistory(Pass& pass) {
  app_history_.StartAppHistoryRead(pass.request, pass.timeNs);
  pass.snapshot.appHistory = app_history_.Rows();
}

void WindowsPlatformServices::PollInstalledApps(Pass& pass) {
  installed_apps_.StartInstalledAppsCensus(pass.request, pass.timeNs, app_history_);
  pass.snapshot.installedApps = installed_apps_.Rows();
  pass.snapshot.capabilities[kInstalledAppsCapability] = installed_apps_.InstalledAppsCapability();
}

void WindowsPlatformServices::ReportHealth(Pass& pass) {
  core::SystemSnapshot& snapshot = pass.snapshot;
  snapshot.providerStatus.push_back(processes_.StatusRow(pass.timeNs, core::SteadyNowNs()));
  ReportSystemHealth(system_health_, snapshot, pass.systemTimes.ok || pass.processorTimes.ok);
  disk_health_.Report(snapshot, HealthyIf(pass.disks.complete), pass.disks.error, pass.disks.message);
  network_health_.Report(snapshot, HealthyIf(pass.network.succeeded), pass.network.error, pass.network.note);
  slow_tier_.ReportHealth(snapshot, pass.slowTier);
  snapshot.providerStatus.push_back(app_history_.StatusRow());
  snapshot.providerStatus.push_back(installed_apps_.StatusRow());
  std::ranges::sort(snapshot.devices, core::SeriesKeyLess(), &core::DeviceSnapshot::series);
}

void WindowsPlatformServices::CollectStorage(Pass& pass) {
  pass.extras = storage_.Collect(pass.snapshot, pass.request);
  pass.extras.Append(std::move(pass.gpus.extras));
  AddComputerDevice(pass.extras);
}

void WindowsPlatformServices::CollectEnergy(Pass& pass) {
  EnergyMeterReadResult meters = energy_meters_.Collect(pass.request, pass.timeNs, CpuPackageView(pass.topology));
  ApplyMeteredSystemPower(pass.snapshot, meters.systemPowerW);
  pass.extras.Append(std::move(meters.extras));
}

void WindowsPlatformServices::CollectAmdTelemetry(Pass& pass) {
  pass.amdExtras = amd_.Collect(pass.request, pass.timeNs, CpuPackageView(pass.topology));
}

void WindowsPlatformServices::CollectIntelIpfTelemetry(Pass& pass) {
  pass.extras.Append(intel_.Collect(pass.request, pass.timeNs, CpuPackageView(pass.topology)));
  pass.extras.Append(std::move(pass.amdExtras));
  ApplyIntegratedGpuTemperature(pass.snapshot, pass.adapters, intel_.IntegratedGpuTemperature());
  pass.snapshot.capabilities[kCpuPackageCapability] = CpuPackageTelemetryCapability(amd_.Status(), intel_.Status());
}

void WindowsPlatformServices::DescribeProcessors(Pass& pass) {
  AddProcessorExtras(pass.extras, pass.topology, pass.snapshot);
}

void WindowsPlatformServices::CollectThermalZones(Pass& pass) {
  AcpiThermalReadResult read = thermal_zones_.Collect(pass.request, pass.timeNs);
  AddThermalZoneExtras(pass.extras, read.zones, pass.request.intervalNs);
  thermal_capability_ = DescribeThermalSensorsCapability(read.status, std::move(read.message));
  pass.snapshot.capabilities[kThermalCapability] = thermal_capability_;
}

void WindowsPlatformServices::MarkNotResponding(Pass& pass) {
  if (pass.pids.empty()) return;
  const ProcessKeySet hung = FindNotRespondingProcesses(pass.pids, pass.request);
  for (core::ProcessSnapshot& process : pass.snapshot.processes) {
    if (hung.contains(process.key)) process.state = core::ProcessState::kNotResponding;
  }
}

void WindowsPlatformServices::BuildTelemetryFrame(Pass& pass) {
  pass.snapshot.telemetry = core::BuildHardwareTelemetryFrame(frame_builder_, pass.snapshot, std::move(pass.extras));
}

}  // namespace zorv::providers
