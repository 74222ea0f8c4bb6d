// The one list of each record's readings, which the repair, the coherence check and stale marking all walk.
// ForEachReading(record, visit) calls visit(reading, rule) for the record's own readings, not for those of its rows.
#pragma once

#include <concepts>
#include <type_traits>

#include "core/model/system_snapshot.h"

namespace zorv::core {

enum class ReadingRule {
  kPlain,
  kPercentage,     // lies within 0 to 100
  kInformational,  // only ever shown as text, so a defect in it is not worth a snapshot
};

namespace reading_list {

// Matches the record whether it is const or not.
template <typename Given, typename Record>
concept Is = std::same_as<std::remove_const_t<Given>, Record>;

void Plain(auto& visit, auto&... readings) { (visit(readings, ReadingRule::kPlain), ...); }
void Percentages(auto& visit, auto&... readings) { (visit(readings, ReadingRule::kPercentage), ...); }
void Informational(auto& visit, auto& reading) { visit(reading, ReadingRule::kInformational); }

}  // namespace reading_list

void ForEachReading(reading_list::Is<ProcessSnapshot> auto& row, auto&& visit) {
  reading_list::Percentages(visit, row.cpuPercent, row.gpuPercent, row.npuPercent);
  reading_list::Plain(visit, row.cpuTime, row.userTime, row.kernelTime, row.workingSet, row.peakWorkingSet,
                      row.privateBytes, row.commitBytes, row.pageFaults, row.handleCount, row.readOperations,
                      row.writeOperations, row.otherOperations, row.readBytes, row.writeBytes, row.otherBytes,
                      row.diskReadRate, row.diskWriteRate, row.network, row.priority, row.basePriority,
                      row.extraReading1, row.extraReading2, row.extraReading3, row.extraReading4, row.extraIntReading,
                      row.extraText);
}

void ForEachReading(reading_list::Is<ExitedProcessSnapshot> auto& row, auto&& visit) {
  ForEachReading(row.process, visit);
}

void ForEachReading(reading_list::Is<LogicalProcessorUtilization> auto& row, auto&& visit) {
  reading_list::Percentages(visit, row.busyPct, row.kernelPct);
}

void ForEachReading(reading_list::Is<SessionSnapshot> auto& row, auto&& visit) {
  reading_list::Percentages(visit, row.cpuPercent);
  reading_list::Plain(visit, row.memoryBytes, row.sessionExtraInt, row.sessionExtraText1, row.sessionExtraText2,
                      row.sessionExtraText3, row.sessionExtraText4, row.sessionExtraFlag);
}

void ForEachReading(reading_list::Is<StartupItemSnapshot> auto& row, auto&& visit) {
  reading_list::Plain(visit, row.startupFlag);
}

void ForEachReading(reading_list::Is<AppHistorySnapshot> auto& row, auto&& visit) {
  reading_list::Plain(visit, row.foregroundCycles, row.backgroundCycles, row.bytesSent, row.bytesReceived,
                      row.trackedSince, row.lastRecorded);
}

void ForEachReading(reading_list::Is<InstalledAppSnapshot> auto& row, auto&& visit) {
  reading_list::Plain(visit, row.displayVersion, row.publisher, row.installTimeNs, row.installDate,
                      row.estimatedSizeBytes, row.installExtraReading, row.installExtraFlag);
}

void ForEachReading(reading_list::Is<GpuEngineReading> auto& row, auto&& visit) {
  reading_list::Percentages(visit, row.utilization);
}

void ForEachReading(reading_list::Is<StorageDetails> auto& storage, auto&& visit) {
  reading_list::Plain(visit, storage.readBytesTotal, storage.writeBytesTotal, storage.averageResponseTimeMs,
                      storage.formattedCapacityBytes, storage.isSystemDisk, storage.mediaType, storage.storageExtraFlag,
                      storage.storageExtraReading, storage.storageExtraText);
}

void ForEachReading(reading_list::Is<NetworkDetails> auto& network, auto&& visit) {
  reading_list::Percentages(visit, network.signalStrengthPct);
  reading_list::Plain(visit, network.rxBytesTotal, network.txBytesTotal, network.interfaceName, network.connectionType,
                      network.hardwareAddress, network.ipv4Address, network.ipv6Address, network.isPrimary,
                      network.networkName, network.channelFrequencyHz, network.transmitLinkBitsPerSecond,
                      network.linkBitsPerSecond, network.networkExtraReading, network.networkExtraText);
}

void ForEachReading(reading_list::Is<GpuDetails> auto& gpu, auto&& visit) {
  reading_list::Percentages(visit, gpu.videoEncodePct, gpu.videoDecodePct);
  reading_list::Plain(visit, gpu.clockHz, gpu.maximumClockHz, gpu.powerDrawW, gpu.powerLimitW, gpu.memoryClockHz,
                      gpu.maximumMemoryClockHz, gpu.temperatureC, gpu.graphicsApi, gpu.openGlVersion, gpu.vulkanVersion,
                      gpu.linkDescription, gpu.busLocation);
  reading_list::Informational(visit, gpu.driverVersion);
}

void ForEachReading(reading_list::Is<DeviceSnapshot> auto& row, auto&& visit) {
  reading_list::Percentages(visit, row.utilizationPct, row.activityPct);
  reading_list::Plain(visit, row.readRate, row.writeRate, row.capacityBytes, row.usedBytes, row.dedicatedMemoryBytes,
                      row.sharedMemoryBytes, row.npuPowerW, row.npuIntervalEnergyJ, row.extraFlag);
  ForEachReading(row.storage, visit);
  ForEachReading(row.networkDetails, visit);
  ForEachReading(row.gpu, visit);
}

void ForEachReading(reading_list::Is<CpuDetails> auto& cpu, auto&& visit) {
  reading_list::Informational(visit, cpu.processorName);
  reading_list::Plain(visit, cpu.currentFrequencyHz, cpu.baseFrequencyHz, cpu.physicalCores, cpu.sockets,
                      cpu.virtualization, cpu.virtualMachine, cpu.l1CacheBytes, cpu.l2CacheBytes, cpu.l3CacheBytes,
                      cpu.frequencyDriver, cpu.frequencyGovernor, cpu.powerPreference);
}

void ForEachReading(reading_list::Is<MemoryDetails> auto& memory, auto&& visit) {
  reading_list::Plain(visit, memory.committedBytes, memory.commitLimitBytes, memory.memorySpeed,
                      memory.populatedMemorySlots, memory.totalMemorySlots, memory.memoryFormFactor, memory.memoryType);
}

void ForEachReading(reading_list::Is<SystemSnapshot> auto& s, auto&& visit) {
  reading_list::Percentages(visit, s.cpuBusyPct, s.cpuKernelPct, s.memoryPressurePct, s.batteryChargePct,
                            s.extraSystemReading9);
  ForEachReading(s.cpu, visit);
  ForEachReading(s.memory, visit);
  reading_list::Plain(visit, s.lastShutdownReason, s.fastStartupEnabled, s.osName, s.osVersion, s.osBuild);
  reading_list::Plain(visit, s.physicalTotalBytes, s.physicalInUseBytes, s.physicalAvailableBytes,
                      s.memoryPressureExtra1, s.memoryPressureExtra2, s.memoryCompression, s.cachedBytes,
                      s.memoryPressureExtra3, s.swapUsedBytes, s.swapTotalBytes, s.pageIns, s.pageOuts);
  reading_list::Plain(visit, s.thermalState, s.lowPowerMode, s.powerSource, s.systemPowerW, s.cpuPowerW, s.gpuPowerW,
                      s.anePowerW, s.dramPowerW, s.socPackagePowerW, s.systemPowerIsPackage, s.batteryCharging,
                      s.batteryTimeRemainingS, s.batteryCycleCount, s.batteryCondition);
  reading_list::Plain(visit, s.networkRxBytesPerSecond, s.networkTxBytesPerSecond);
  reading_list::Plain(visit, s.extraSystemReading1, s.extraSystemReading2, s.extraSystemReading3, s.extraSystemReading4,
                      s.extraSystemReading5, s.extraSystemReading6, s.extraSystemReading7, s.extraSystemReading8,
                      s.extraSystemText1, s.extraSystemText2);
}

// Turns every current reading of the record into a memory of an earlier pass.
void MarkReadingsStale(auto& record) {
  ForEachReading(record, [](auto& reading, ReadingRule) { reading.MarkStale(); });
}

}  // namespace zorv::core
