/*
 * Builds the texts, bar and status colour of the Summary page's device tiles from the latest
 * device readings. BuildDeviceTiles takes the devices that SummaryTileDevices picks and passes
 * each to the function for its kind. Network and energy tiles also use the graph history to find a
 * scale for their bars, and disk tiles take their health from the telemetry frame. Missing
 * readings stay empty optionals until the text is made, so that unknown is not shown as zero.
 */
#include "host/pages/summary/device_tiles.h"

#include <algorithm>
#include <utility>

#include "host/history/performance_devices.h"
#include "host/history/representative_devices.h"
#include "host/render/device_text.h"
#include "host/render/translation.h"
#include "host/render/value_format.h"

namespace zorv::host {
namespace {

using core::DeviceKind;
using core::DeviceSnapshot;
using core::ReadingNumber;

// Both values stay empty until some GPU reports a number; the count includes GPUs that report
// nothing.
struct GpuAggregate {
  std::optional<double> hottestTemperature, totalPower;
  int gpuCount = 0;
};

GpuAggregate SummaryGpuAggregate(std::span<const DeviceSnapshot> devices) {
  GpuAggregate all;
  for (const DeviceSnapshot& device : devices) {
    if (device.series.kind != DeviceKind::kGpu) continue;
    ++all.gpuCount;
    // An empty optional compares less than any number, so a GPU without a reading cannot displace
    // one that has 61 degrees.
    all.hottestTemperature = std::max(all.hottestTemperature, ReadingNumber(device.gpu.temperatureC));
    // The sum covers only the GPUs that report their power.
    if (const auto watts = ReadingNumber(device.gpu.powerDrawW)) all.totalPower = all.totalPower.value_or(0) + *watts;
  }
  return all;
}

// A missing direction counts as zero here, so a caller that shows the sum must first check that
// one of them is known.
double TotalRate(const DeviceSnapshot& device) {
  return ReadingNumber(device.readRate).value_or(0) + ReadingNumber(device.writeRate).value_or(0);
}

// A device that reports neither direction is not known to be idle.
std::wstring TotalRateText(const DeviceSnapshot& device) {
  const bool is_known = ReadingNumber(device.readRate) || ReadingNumber(device.writeRate);
  // With both missing, the read rate's own reading supplies the text.
  return is_known ? FormatByteRate(TotalRate(device)) : FormatReadingByteRate(device.readRate);
}

// Nothing when no drive reports its health. A row that belongs to no one drive answers for them all.
std::optional<bool> IsDiskHealthy(const core::HardwareTelemetryFrame& frame, const core::SeriesKey& disk) {
  const core::HardwareDeviceDescriptor* descriptor = frame.FindDevice(core::MakeDeviceId(disk));
  // A device whose parent is the system itself, or which has none, belongs to no one drive.
  const bool has_drive = descriptor && descriptor->parentId && descriptor->parentId != core::kSystemDeviceId;

  std::optional<bool> healthy;
  for (const core::HardwareMetricSample& sample : frame.samples) {
    const core::MetricKey& key = sample.key;
    const bool is_alarm =
        key.metricId == "storage.health.critical_warning" || key.metricId == "storage.health.smart_threshold_exceeded";
    if (!is_alarm || (has_drive && key.deviceId != descriptor->parentId)) continue;
    // One raised alarm settles it: readings of 0, 1 and 0 give healthy, not healthy, and still not
    // healthy. An alarm without a number changes nothing.
    if (const auto alarm = ReadingNumber(sample.reading)) healthy = healthy.value_or(true) && *alarm == 0;
  }
  return healthy;
}

void DescribeNetwork(DeviceTile& tile, const DeviceSnapshot& adapter, const GraphHistory& graphs) {
  const core::NetworkDetails& link = adapter.networkDetails;
  // The scale is found with the current rate taken into account. A rate of 25 on a scale of 100
  // fills a quarter of the bar.
  const double scale = graphs.RunningScaleMax(adapter.series, TotalRate(adapter));
  tile.headline = TotalRateText(adapter);
  // Shows the link speed when there is one to format, otherwise the two rates.
  tile.detail =
      FormatLinkSpeed(link.transmitLinkBitsPerSecond, link.connectionType, adapter.readRate, adapter.writeRate)
          .value_or(FormatPlaceholders(
              L"R: %1  S: %2", {FormatReadingByteRate(adapter.readRate), FormatReadingByteRate(adapter.writeRate)}));
  tile.status = FormatPlaceholders(L"Scale %1", {FormatByteRate(scale)});
  tile.barPercent = TotalRate(adapter) / scale * 100;
}

void DescribeDisk(DeviceTile& tile, const DeviceSnapshot& disk, const core::HardwareTelemetryFrame* frame) {
  if (IsCombinedDevice(disk.series)) tile.title = TranslateText(L"Disks");
  tile.barPercent = ReadingNumber(disk.utilizationPct);
  // A disk that reports no utilization has no bar, and shows its throughput as the headline.
  tile.headline = tile.barPercent ? FormatReadingPercent(disk.utilizationPct) : TotalRateText(disk);
  tile.detail = FormatPlaceholders(L"R: %1  W: %2",
                                   {FormatReadingByteRate(disk.readRate), FormatReadingByteRate(disk.writeRate)});
  // Without a frame, or without any health reading, status and tone keep their defaults.
  if (const std::optional<bool> healthy = frame ? IsDiskHealthy(*frame, disk.series) : std::nullopt) {
    tile.status = *healthy ? TranslateText(L"SMART: Healthy") : TranslateText(L"SMART: Errors");
    tile.tone = *healthy ? TileStatusTone::kGood : TileStatusTone::kBad;
  }
}

void DescribeGpus(DeviceTile& tile, const GpuAggregate& gpus) {
  // One tile stands for all GPUs, hence the plural title from two upwards.
  if (gpus.gpuCount > 1) tile.title = TranslateText(L"GPUs");
  tile.headline = gpus.hottestTemperature ? FormatTemperature(*gpus.hottestTemperature) : kDash;
  tile.detail = gpus.totalPower ? FormatPlaceholders(L"GPU Power: %1", {FormatWatts(*gpus.totalPower)})
                                : TranslateText(L"GPU Temperature");
  tile.barPercent = TemperatureLevel(gpus.hottestTemperature);
}

void DescribeEnergy(DeviceTile& tile, const DeviceSnapshot& device, const GraphHistory& graphs) {
  // For the kinds described here, this field holds watts despite its name, and is formatted as
  // such.
  const core::MetricReading& power = device.utilizationPct;
  const bool is_denied = power.status == core::ReadingStatus::kAccessDenied;
  tile.headline = is_denied ? TranslateText(L"Admin Required") : FormatReadingWatts(power);
  tile.detail = DeviceDisplayDescription(device);

  const double watts = ReadingNumber(power).value_or(0);
  // Starting from the current draw keeps the bar at 100 percent or less. At 30 W with a highest
  // recorded sample of 60 W, it is half full.
  double peak = watts;
  for (const HistorySample& sample : graphs.Series(device.series)) peak = std::max(peak, sample.value.value_or(0));
  // With a peak of zero the bar stays unset, which also avoids dividing by zero.
  if (peak > 0) tile.barPercent = watts / peak * 100;
}

}  // namespace

std::optional<double> TemperatureLevel(std::optional<double> celsius) {
  if (!celsius) return std::nullopt;
  // 55 degrees is half of the 110-degree scale and gives 50; 121 would give 110 and is held at
  // 100.
  return std::clamp(*celsius / kFullScaleCelsius * 100, 0.0, 100.0);
}

std::vector<DeviceTile> BuildDeviceTiles(std::span<const DeviceSnapshot> devices, const GraphHistory& graphs,
                                         const core::HardwareTelemetryFrame* frame) {
  std::vector<DeviceTile> tiles;
  for (const std::size_t index : SummaryTileDevices(devices)) {
    const DeviceSnapshot& device = devices[index];
    DeviceTile& tile = tiles.emplace_back(DeviceTile{.device = device.series, .title = DeviceDisplayName(device)});
    switch (device.series.kind) {
      case DeviceKind::kNetwork:
        DescribeNetwork(tile, device, graphs);
        break;
      case DeviceKind::kStorage:
        DescribeDisk(tile, device, frame);
        break;
      case DeviceKind::kGpu:
        // Sums up the whole device list, not just the GPU that was picked for the tile.
        DescribeGpus(tile, SummaryGpuAggregate(devices));
        break;
      default:
        // Any other kind that is picked is described by its power draw.
        DescribeEnergy(tile, device, graphs);
        break;
    }
  }
  return tiles;
}

}  // namespace zorv::host
