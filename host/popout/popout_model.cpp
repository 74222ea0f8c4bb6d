/*
 * Turns the devices, the graph history and the latest snapshot into the percentages and texts that
 * the popout paints. BuildPopoutModel first picks representative devices, fills the meters from
 * them, adds the hottest temperature and then words the auxiliary row from the same choice. The
 * processor loads come last, because they alone need the snapshot. Nothing is kept between calls.
 */
#include "host/popout/popout_model.h"

#include <algorithm>

#include "host/history/representative_devices.h"
#include "host/history/series_builder.h"
#include "host/popout/popout_layout.h"
#include "host/render/translation.h"
#include "host/render/value_format.h"

namespace zorv::host {
namespace {

using core::DeviceSnapshot;
using core::ReadingNumber;

// A temperature becomes a share of this: 55 degrees give 50 percent, and from 110 upwards the
// meter stays at 100.
constexpr double kFullScaleCelsius = 110;

// Null where the machine has no such device.
class ChannelDevices {
 public:
  // Keeps only indexes into the span, so the snapshots behind it must outlive this object.
  explicit ChannelDevices(std::span<const DeviceSnapshot> devices)
      : devices_(devices), chosen_(RepresentativeDevices(devices)) {}

  const DeviceSnapshot* operator[](SkinChannelKind channel) const {
    for (const std::size_t index : chosen_) {
      // A channel without a device kind yields an empty optional, which equals no kind, so the
      // search ends in null.
      if (devices_[index].series.kind == DeviceKindOf(channel)) return &devices_[index];
    }
    return nullptr;
  }

 private:
  std::span<const DeviceSnapshot> devices_;
  std::vector<std::size_t> chosen_;
};

double Clamped(double percent) { return std::clamp(percent, 0.0, 100.0); }

// One known rate is enough, the other then counting as zero: 300 read and an unknown write give
// 300. Only two unknown rates give nothing.
std::optional<double> Throughput(const DeviceSnapshot& device) {
  const std::optional<double> in = ReadingNumber(device.readRate), out = ReadingNumber(device.writeRate);
  return in || out ? std::optional(in.value_or(0) + out.value_or(0)) : std::nullopt;
}

PopoutMeter DeviceMeter(const DeviceSnapshot& device, const GraphHistory& graphs, bool with_history) {
  PopoutMeter meter;
  meter.percent = ReadingNumber(device.utilizationPct);
  // The value read from a sample and the full scale change together, so that the history and the
  // current percentage share one scale.
  SampleValue value = &HistorySample::value;
  double full_scale = 100;
  // An adapter has no utilisation, so its traffic is held against the most that it has been seen to carry.
  if (device.series.kind == core::DeviceKind::kNetwork && !meter.percent) {
    const std::optional<double> traffic = Throughput(device);
    // With a scale of 120 and traffic of 30 the meter stands at 25 percent.
    full_scale = graphs.RunningScaleMax(device.series, traffic.value_or(0));
    if (traffic) meter.percent = 100 * *traffic / full_scale;
    value = ThroughputTotal;
  }
  if (with_history) {
    for (const HistorySample& sample : graphs.Series(device.series)) {
      // A sample without a value becomes zero instead of being left out, which keeps one point for
      // each sample.
      meter.history.push_back(Clamped(100 * value(sample).value_or(0) / full_scale));
    }
  }
  return meter;
}

// The cells must stay in the order of kAuxiliaryCells, because the painter pairs the two by index.
// The hottest temperature takes the alert's place.
std::vector<PopoutAuxiliaryCell> AuxiliaryRow(const ChannelDevices& devices, std::optional<double> hottest_celsius) {
  using enum SkinChannelKind;
  // `format` is called only when the channel has a device; otherwise the text is a dash.
  const auto text = [&](SkinChannelKind channel, core::MetricReading DeviceSnapshot::* reading, auto format) {
    return devices[channel] ? format(devices[channel]->*reading) : std::wstring(kDash);
  };
  const auto rate = [&](SkinChannelKind channel, auto reading) {
    return text(channel, reading, FormatReadingByteRate);
  };
  const auto gpu_percent = [](const core::MetricReading& reading) {
    const std::optional<double> percent = ReadingNumber(reading);
    return percent ? FormatPercent(*percent) : kDash;
  };
  // An empty optional compares as less than zero, so an unknown throughput counts as idle.
  const bool disk_is_busy = devices[kDisk] && Throughput(*devices[kDisk]) > 0;
  return {{PopoutMeterCaption(kDisk) + (disk_is_busy ? L" •" : L" ·"),
           {FormatPlaceholders(L"R: %1", {rate(kDisk, &DeviceSnapshot::readRate)}),
            FormatPlaceholders(L"W: %1", {rate(kDisk, &DeviceSnapshot::writeRate)})}},
          {PopoutMeterCaption(kNetwork),
           {L"↑ " + rate(kNetwork, &DeviceSnapshot::writeRate), L"↓ " + rate(kNetwork, &DeviceSnapshot::readRate)}},
          {PopoutMeterCaption(kGpu), {text(kGpu, &DeviceSnapshot::utilizationPct, gpu_percent)}},
          {TranslateText(L"CPU Power"), {text(kPower, &DeviceSnapshot::utilizationPct, FormatReadingWatts)}},
          {PopoutMeterCaption(kThermal), {FormatOptionalTemperature(hottest_celsius)}}};
}

}  // namespace

PopoutModel BuildPopoutModel(const core::SystemSnapshot* snapshot, std::span<const DeviceSnapshot> devices,
                             const GraphHistory& graphs, bool with_history) {
  using enum SkinChannelKind;
  PopoutModel model;
  const auto meter = [&](SkinChannelKind kind) -> PopoutMeter& { return model.meters[static_cast<std::size_t>(kind)]; };
  const ChannelDevices chosen(devices);
  for (const SkinChannelKind kind : {kCpu, kMemory, kGpu, kDisk, kNetwork}) {
    // A channel without a device keeps its empty meter, whose percentage is unknown rather than
    // zero.
    if (chosen[kind]) meter(kind) = DeviceMeter(*chosen[kind], graphs, with_history);
  }

  model.hottestCelsius = graphs.ThermalHotspot().celsius;
  if (model.hottestCelsius) meter(kThermal).percent = Clamped(100 * *model.hottestCelsius / kFullScaleCelsius);
  model.auxiliaryRow = AuxiliaryRow(chosen, model.hottestCelsius);
  // The meters and the auxiliary row are already filled by now; only the processor loads stay
  // empty.
  if (!snapshot) return model;

  for (const core::LogicalProcessorUtilization& processor : snapshot->logicalProcessors) {
    // An unknown load counts as zero but still takes its place, so that index i remains processor
    // i. 37 percent is stored as 0.37.
    model.processorLoads.push_back(Clamped(ReadingNumber(processor.busyPct).value_or(0)) / 100);
  }
  return model;
}

std::wstring PopoutMeterCaption(SkinChannelKind kind) {
  // Indexed by the value of SkinChannelKind, so the order must follow that enum.
  constexpr const wchar_t* kCaptions[kSkinChannelCount] = {N_(L"CPU"),  N_(L"MEM"), N_(L"GPU"),   N_(L"TEMP"),
                                                           N_(L"DISK"), N_(L"NET"), N_(L"POWER"), N_(L"ALERT")};
  return TranslateText(kCaptions[static_cast<std::size_t>(kind)]);
}

}  // namespace zorv::host
