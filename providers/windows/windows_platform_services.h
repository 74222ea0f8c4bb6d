// Owns all that one sampling pass hands on to the next, and runs the pass: a fixed list of phases, each of which fills
// a part of a new snapshot. Actions and process details share no state with it, so other threads may use those while a
// pass runs; everything else belongs to the sampling thread.
#pragma once

#include <memory>
#include <span>

#include "core/sampling/platform_services.h"
#include "core/telemetry/frame_builder.h"
#include "providers/windows/background_feeds.h"
#include "providers/windows/hardware/energy_meters.h"
#include "providers/windows/hardware/gpu/gpu_devices.h"
#include "providers/windows/hardware/processor/amd_ryzen_master_telemetry.h"
#include "providers/windows/hardware/processor/intel_ipf_telemetry.h"
#include "providers/windows/hardware/thermal_zones.h"
#include "providers/windows/network_tracker.h"
#include "providers/windows/platform_services_factory.h"
#include "providers/windows/process_tracker.h"
#include "providers/windows/slow_tier.h"
#include "providers/windows/source_health.h"
#include "providers/windows/storage_telemetry.h"
#include "providers/windows/system/cpu_metadata.h"
#include "providers/windows/system/logical_volumes.h"
#include "providers/windows/system/process_actions.h"
#include "providers/windows/system/process_inventory.h"
#include "providers/windows/system/processor_times.h"

namespace zorv::providers {

class WindowsPlatformServices final : public PlatformServices, public core::ISnapshotSource {
 public:
  WindowsPlatformServices(
      const PlatformServicesOptions& options, const InventoryReaders& inventories,
      platform::NtQuerySystemInformationCall* process_query = platform::ResolveNtQuerySystemInformation());

  core::ISnapshotSource& SnapshotSource() override { return *this; }
  core::IProcessResolver& ProcessResolver() override { return actions_; }
  core::IActionBackend& ActionBackend() override { return actions_; }
  core::CapabilityCatalogue DescribeCapabilities() override;
  core::ProcessOpenResources ReadProcessDetails(const core::ProcessKey& key) override;

  std::shared_ptr<core::SystemSnapshot> Collect(const core::SampleRequest& request) override;
  void ResetSamplingState() override;

 private:
  struct Pass;
  struct Phase;

  static std::span<const Phase> Phases();
  core::CapabilityCatalogue DescribeCapabilities(std::span<const DxCoreAdapterInfo> adapters) const;

  // The phases, in their order.
  void FindAdapters(Pass& pass);
  void FillEnvelope(Pass& pass);
  void ReadCpuDetails(Pass& pass);
  void ReadProcesses(Pass& pass);
  void BuildProcessRows(Pass& pass);
  void ReadCpuTimes(Pass& pass);
  void DeriveCpuPercentages(Pass& pass);
  void ReadMemory(Pass& pass);
  void ReadBattery(Pass& pass);
  void ReadNetwork(Pass& pass);
  void BuildNetworkRows(Pass& pass);
  void ReadDisks(Pass& pass);
  void ReadGpus(Pass& pass);
  void BuildGpuAndSystemRows(Pass& pass);
  void RefreshSlowInventories(Pass& pass);
  void BuildSlowRows(Pass& pass);
  void PollAppHistory(Pass& pass);
  void PollInstalledApps(Pass& pass);
  void ReportHealth(Pass& pass);
  void CollectStorage(Pass& pass);
  void CollectEnergy(Pass& pass);
  void CollectAmdTelemetry(Pass& pass);
  void CollectIntelIpfTelemetry(Pass& pass);
  void DescribeProcessors(Pass& pass);
  void CollectThermalZones(Pass& pass);
  void MarkNotResponding(Pass& pass);
  void BuildTelemetryFrame(Pass& pass);

  WindowsProcessActions actions_;

  ProcessInventoryReader process_reader_;
  ProcessTracker processes_;
  CpuMetadataReader cpu_metadata_;
  ProcessorTimesReader cpu_times_;
  ProcessorUtilizationTracker cpu_utilization_;
  WindowsWifiMetadataState wifi_;
  NetworkTracker network_;
  LogicalVolumeReader volumes_;
  SourceHealth system_health_{"windows.system"}, disk_health_{"windows.disk"}, network_health_{"windows.network"};

  WindowsGpuState gpus_;
  WindowsEnergyMeterTelemetryState energy_meters_;
  AmdRyzenMasterTelemetryState amd_;
  IntelIpfTelemetryState intel_;
  WindowsAcpiThermalTelemetryState thermal_zones_;
  core::CapabilityEntry thermal_capability_;
  StorageTelemetry storage_;
  core::FrameBuilderState frame_builder_;

  SlowTier slow_tier_;
  // Last, so that their reads are told to give up before anything waits for a provider's worker.
  InstalledAppsFeed installed_apps_;
  AppHistoryFeed app_history_;
};

}  // namespace zorv::providers
