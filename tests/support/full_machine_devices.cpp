/*
 * Makes the device rows of the invented machine: processor, memory, two volumes, two network
 * adapters, two GPUs and an NPU. AddDevices is the way in, and it needs a snapshot whose processor
 * and memory totals are already filled. The Make functions each return a finished row, and their
 * changing values come from numbered waves, so readings that share a number share a wave. The
 * accelerators are built in layers, where a general row is made first and the more specific
 * function then adds to it or replaces readings. Readings a device lacks are marked as unsupported
 * or not applicable.
 */
#include <algorithm>
#include <vector>

#include "core/model/printf.h"
#include "core/sampling/reading_sums.h"
#include "tests/support/full_machine_moment.h"

namespace zorv::tests::full_machine {
namespace {

using namespace core;

// The utilization is copied from the snapshot, so the row and the system-wide figure are the same
// reading.
DeviceSnapshot MakeCpu(const SystemSnapshot& snapshot) {
  DeviceSnapshot row{
      .series = {DeviceKind::kCpu, "system-cpu", 1}, .name = "CPU", .utilizationPct = snapshot.cpuBusyPct};
  Moment(snapshot)
      .From("windows.cpu")
      .NotApplicable(row.readRate, row.writeRate, row.capacityBytes, row.usedBytes, row.dedicatedMemoryBytes,
                     row.sharedMemoryBytes);
  return row;
}

DeviceSnapshot MakeMemory(const SystemSnapshot& snapshot) {
  const Readings memory = Moment(snapshot).From("windows.memory");
  DeviceSnapshot row{.series = {DeviceKind::kMemory, "system-memory", 1},
                     .name = "Memory",
                     .capacityBytes = snapshot.physicalTotalBytes,
                     .usedBytes = snapshot.physicalInUseBytes};
  // Both numbers are dereferenced unchecked, so FillMemory has to have run. With 14 of 32 GiB in
  // use the row shows 43.75 percent.
  row.utilizationPct = memory.Number(*ReadingNumber(row.usedBytes) * 100 / *ReadingNumber(row.capacityBytes));
  memory.NotApplicable(row.readRate, row.writeRate, row.dedicatedMemoryBytes, row.sharedMemoryBytes);
  return row;
}

// The first is the system's.
DeviceSnapshot MakeVolume(const Moment& moment, int ordinal, const char* bus, double size_gib, double used_gib,
                          double peak_mib_per_second) {
  const Readings capacity = moment.From("windows.disk.capacity", ProvenanceFlag::kSecondary);
  const Readings traffic = moment.From("windows.disk.performance", ProvenanceFlag::kSecondary);
  // The ordinal is the first digit of the GUID, which keeps the keys distinct and the same from
  // one snapshot to the next. It has to be a single digit for the GUID to keep its shape.
  const std::string key = Printf("\\\\?\\volume{%d7c1e5a2-40b3-4c8e-9f16-2d5b8a3e7c90}\\", ordinal);
  // Each volume uses two waves, one for reading and one for writing, and the step of 3 keeps
  // volumes from sharing them. Utilization and response time follow the read wave, so they go up
  // along with the reads.
  const int seed = 20 + ordinal * 3;
  DeviceSnapshot row{.series = {DeviceKind::kStorage, key, ordinal + 1u},
                     .name = Printf("%c:\\", 'C' + ordinal),
                     .description = "Logical-volume performance fallback " + key,
                     .utilizationPct = traffic.Number(moment.Wave(seed, 1, 58)),
                     .readRate = traffic.Number(moment.Wave(seed, 0, peak_mib_per_second * kMiB)),
                     .writeRate = traffic.Number(moment.Wave(seed + 1, 0, peak_mib_per_second * kMiB * 0.4)),
                     .capacityBytes = capacity.Count(size_gib * kGiB),
                     .usedBytes = capacity.Count(used_gib * kGiB)};
  capacity.NotApplicable(row.dedicatedMemoryBytes, row.sharedMemoryBytes);
  // This comes after the row is made because it copies its capacity. The totals keep the 20 to 8
  // ratio of the peak read and write rates. The second volume answers five times as slowly, in 1
  // to 9 ms against 0.2 to 1.8.
  row.storage = {.readBytesTotal = traffic.Count(moment.Total(peak_mib_per_second * 20 * kKiB)),
                 .writeBytesTotal = traffic.Count(moment.Total(peak_mib_per_second * 8 * kKiB)),
                 .averageResponseTimeMs = traffic.Number(moment.Wave(seed, 0.2, 1.8) * (1 + ordinal * 4)),
                 .formattedCapacityBytes = row.capacityBytes,
                 .isSystemDisk = capacity.Flag(ordinal == 0),
                 .mediaType = capacity.Text(bus)};
  return row;
}

// The first carries the default route; the second is wireless.
DeviceSnapshot MakeAdapter(const Moment& moment, int ordinal, double link_bits_per_second, double peak_mib_per_second) {
  const Readings network = moment.From("windows.network");
  const bool wireless = ordinal == 1;
  const std::string identity = Printf("guid:{%dA4F09D3-6B21-4E7A-8C55-19D0E2B7F648}", ordinal);
  // The name is the bare identity. The readable one, such as Ethernet, is in the details.
  DeviceSnapshot row{.series = {DeviceKind::kNetwork, identity, ordinal + 1u},
                     .name = identity,
                     .description = "Network interface",
                     .readRate = network.Number(moment.Wave(30 + ordinal, 0, peak_mib_per_second * kMiB)),
                     .writeRate = network.Number(moment.Wave(33 + ordinal, 0, peak_mib_per_second * kMiB / 4))};
  network.Unsupported(row.utilizationPct);
  network.NotApplicable(row.capacityBytes, row.usedBytes, row.dedicatedMemoryBytes, row.sharedMemoryBytes);
  NetworkDetails& details = row.networkDetails;
  // The hardware and IP addresses come from ranges reserved for documentation, so they belong to
  // no real machine.
  details = {.rxBytesTotal = network.Count(moment.Total(peak_mib_per_second * 12 * kKiB)),
             .txBytesTotal = network.Count(moment.Total(peak_mib_per_second * 3 * kKiB)),
             .interfaceName = network.Text(wireless ? "Wi-Fi" : "Ethernet"),
             .connectionType = network.Text(wireless ? "Wi-Fi" : "Ethernet"),
             .hardwareAddress = network.Text(Printf("00:00:5E:00:53:%02X", 0x2A + ordinal)),
             .ipv4Address = network.Text(Printf("192.0.2.%d", 24 + ordinal)),
             .ipv6Address = network.Text(Printf("2001:db8::5e:%d", 24 + ordinal)),
             .isPrimary = network.Flag(!wireless),
             .networkName = network.Text("Workshop"),
             .signalStrengthPct = network.Number(std::round(moment.Wave(35, 72, 88))),
             .channelFrequencyHz = network.Count(5.18e9),
             .transmitLinkBitsPerSecond = network.Count(link_bits_per_second)};
  // The assignment above fills the wireless readings for both adapters and replaces the whole of
  // the details, so the wired one can be corrected only after it.
  if (!wireless) network.NotApplicable(details.networkName, details.signalStrengthPct, details.channelFrequencyHz);
  return row;
}

DeviceSnapshot MakeAccelerator(const Moment& moment, SeriesKey series, const char* name, double utilization,
                               double dedicated_mib, double shared_mib) {
  const Readings adapter = moment.From("windows.gpu.dxcore"), state = moment.From("windows.accelerator.dxcore-state");
  // The memory sizes alone decide this: 128 against 900 MiB is integrated, 8192 against 260 is
  // not. It settles which memory counts as used.
  const bool integrated = dedicated_mib < shared_mib;
  // The key is moved into the row, so the lines below read row.series and not the parameter.
  DeviceSnapshot row{.series = std::move(series), .name = name, .utilizationPct = adapter.Number(utilization)};
  row.description = row.series.kind == DeviceKind::kGpu ? "GPU adapter" : "NPU adapter";
  row.capacityBytes = adapter.Count(dedicated_mib * kMiB);
  // Memory use grows with the load from a fixed base. At 50 percent, 45 percent of the dedicated
  // memory is taken, and the shared use equals shared_mib, which is a typical size and not a cap.
  row.dedicatedMemoryBytes = state.Count(dedicated_mib * kMiB * (0.25 + utilization / 250));
  row.sharedMemoryBytes = state.Count(shared_mib * kMiB * (0.8 + utilization / 250));
  row.usedBytes = integrated ? row.sharedMemoryBytes : row.dedicatedMemoryBytes;
  adapter.NotApplicable(row.activityPct, row.readRate, row.writeRate);
  GpuDetails& gpu = row.gpu;
  // These are the defaults for any accelerator. MakeDiscreteGpu later replaces the power and link
  // readings.
  adapter.Unsupported(gpu.powerDrawW, gpu.powerLimitW, gpu.openGlVersion, gpu.vulkanVersion, gpu.linkDescription);
  gpu.busLocation = adapter.Text(Printf("%02d:00.0", static_cast<int>(row.series.index)));
  gpu.driverVersion = adapter.Text("32.0.15.6614");
  return row;
}

// An engine's index is the number of engines already in the row, so the order of the calls decides
// it.
void AddEngine(const Moment& moment, DeviceSnapshot& row, const char* name, const char* label, double utilization) {
  row.engines.push_back({row.series, name, static_cast<std::uint32_t>(row.engines.size()), label,
                         moment.From("windows.gpu.dxcore").Number(utilization)});
}

DeviceSnapshot MakeGpu(const Moment& moment, std::uint64_t ordinal, const char* name, double load, double dedicated_mib,
                       double shared_mib, double top_clock_hz) {
  const Readings adapter = moment.From("windows.gpu.dxcore"), state = moment.From("windows.accelerator.dxcore-state");
  // The ordinal serves as both the series index and the last digit of the LUID, so it must be a
  // single digit and differ between adapters. The NPU takes 3.
  DeviceSnapshot row =
      MakeAccelerator(moment, {DeviceKind::kGpu, "luid:00000000-0001000" + std::to_string(ordinal), ordinal}, name,
                      load, dedicated_mib, shared_mib);
  GpuDetails& gpu = row.gpu;
  // The clock runs from half its top speed when idle to all of it at full load. At 50 percent, a
  // top of 2.46 GHz gives 1.845 GHz.
  gpu.clockHz = state.Count(top_clock_hz * (0.5 + load / 200));
  gpu.maximumClockHz = state.Count(top_clock_hz);
  gpu.memoryClockHz = gpu.maximumMemoryClockHz = state.Count(top_clock_hz * 3);
  gpu.temperatureC = state.Number(44 + load / 3);
  // Encoding and decoding are shares of the load, at most half and seven tenths, so neither engine
  // exceeds the adapter's own utilization.
  gpu.videoEncodePct = adapter.Number(load * moment.Wave(41, 0, 0.5));
  gpu.videoDecodePct = adapter.Number(load * moment.Wave(42, 0.1, 0.7));
  gpu.graphicsApi = adapter.Text("Direct3D 12");
  AddEngine(moment, row, "3d", "3D", load);
  AddEngine(moment, row, "copy", "Copy", load * moment.Wave(43, 0, 0.25));
  // The video engines reuse the readings set above, so the engine list and the details show the
  // same numbers.
  AddEngine(moment, row, "videodecode", "Video decode", *gpu.videoDecodePct.value);
  AddEngine(moment, row, "videoencode", "Video encode", *gpu.videoEncodePct.value);
  return row;
}

// The one whose vendor's library adds what the system does not know.
DeviceSnapshot MakeDiscreteGpu(const Moment& moment) {
  const Readings vendor = moment.From("windows.gpu.nvml");
  const double load = moment.Wave(4, 14, 82);
  DeviceSnapshot row = MakeGpu(moment, 1, "Northwind Vector 770", load, 8 * 1024, 260, 2.46e9);
  // These must follow MakeGpu, which leaves them unsupported. The draw peaks at 8 + 82 / 2 = 49 W,
  // under the limit of 80.
  row.gpu.powerDrawW = vendor.Number(8 + load / 2);
  row.gpu.powerLimitW = vendor.Number(80);
  row.gpu.linkDescription = vendor.Text("PCIe 4.0 x8");
  AddEngine(moment, row, "compute", "Compute", load * moment.Wave(44, 0.1, 0.9));
  return row;
}

// With no dedicated memory, the row counts its shared memory as used.
DeviceSnapshot MakeNpu(const Moment& moment) {
  const double load = moment.Wave(45, 0, 36);
  DeviceSnapshot row =
      MakeAccelerator(moment, {DeviceKind::kNpu, "luid:00000000-00010003", 3}, "Northwind Helix NPU", load, 0, 420);
  GpuDetails& gpu = row.gpu;
  moment.From("windows.accelerator.dxcore-state")
      .NotApplicable(gpu.clockHz, gpu.maximumClockHz, gpu.memoryClockHz, gpu.maximumMemoryClockHz, gpu.temperatureC,
                     gpu.graphicsApi);
  AddEngine(moment, row, "compute", "Compute", load);
  return row;
}

}  // namespace

void AddDevices(SystemSnapshot& snapshot) {
  const Moment moment(snapshot);
  // The adapters are made ahead of the list because their rates are needed twice, in the
  // system-wide sums and in the rows, and the two have to agree.
  const DeviceSnapshot wired = MakeAdapter(moment, 0, 1e9, 12), wireless = MakeAdapter(moment, 1, 866.7e6, 1.5);
  const Provenance network = moment.From("windows.network").provenance;
  snapshot.networkRxBytesPerSecond = SumMetricReadings({{wired.readRate, wireless.readRate}}, network);
  snapshot.networkTxBytesPerSecond = SumMetricReadings({{wired.writeRate, wireless.writeRate}}, network);
  // This replaces whatever devices the snapshot held.
  snapshot.devices = {MakeCpu(snapshot),
                      MakeMemory(snapshot),
                      MakeVolume(moment, 0, "NVMe", 953, 588, 110),
                      MakeVolume(moment, 1, "SATA", 1863, 1490, 35),
                      wired,
                      wireless,
                      MakeDiscreteGpu(moment),
                      MakeGpu(moment, 2, "Northwind Helix Graphics", moment.Wave(40, 3, 24), 128, 900, 1.5e9),
                      MakeNpu(moment)};
}

}  // namespace zorv::tests::full_machine
