#include "host/tray/gadget_meter.h"

#include <algorithm>
#include <cmath>

#include "host/render/translation.h"
#include "host/render/value_format.h"

namespace zorv::host {
namespace {

using core::DeviceKind;

constexpr std::size_t kHistoryLength = 14;
constexpr COLORREF kFrameColor = RGB(110, 118, 128);
constexpr COLORREF kGroundColor = RGB(16, 22, 29);

struct GadgetKind {
  const wchar_t* name;
  DeviceKind device;
  COLORREF color;
};

// By TrayGadget.
constexpr GadgetKind kGadgets[] = {{N_(L"SSD Space"), DeviceKind::kStorage, RGB(255, 170, 40)},
                                   {N_(L"CPU Meter"), DeviceKind::kCpu, RGB(60, 220, 100)},
                                   {N_(L"CPU Cores"), DeviceKind::kCpu, RGB(60, 220, 100)},
                                   {N_(L"GPU History"), DeviceKind::kGpu, RGB(76, 194, 255)},
                                   {N_(L"Memory Used"), DeviceKind::kMemory, RGB(200, 120, 255)}};

GadgetMeter ShareMeter(const core::UnsignedReading& used, const core::UnsignedReading& total) {
  const std::optional<double> part = core::ReadingNumber(used), whole = core::ReadingNumber(total);
  if (!part || whole.value_or(0) == 0) return {{std::nullopt}, ReadingStatusText(core::ReadingStatus::kFailed)};
  return {{*part * 100 / *whole}, FormatReadingBytes(used) + L" / " + FormatReadingBytes(total)};
}

// That of Windows itself, or else the first.
GadgetMeter VolumeMeter(const core::SystemSnapshot& snapshot) {
  const core::DeviceSnapshot* volume = nullptr;
  for (const core::DeviceSnapshot& device : snapshot.devices) {
    if (device.series.kind != DeviceKind::kStorage) continue;
    if (!volume || core::ReadingValue(device.storage.isSystemDisk).value_or(false)) volume = &device;
  }
  return volume ? ShareMeter(volume->usedBytes, volume->capacityBytes) : ShareMeter({}, {});
}

GadgetMeter CoreMeter(const core::SystemSnapshot& snapshot) {
  GadgetMeter meter = {.tooltip = FormatReadingPercent(snapshot.cpuBusyPct)};
  for (const auto& processor : snapshot.logicalProcessors) meter.bars.push_back(core::ReadingNumber(processor.busyPct));
  return meter;
}

GadgetMeter GpuMeter(const core::SystemSnapshot& snapshot, std::vector<std::optional<double>> history) {
  std::optional<double> busiest;
  for (const core::DeviceSnapshot& device : snapshot.devices) {
    if (device.series.kind == DeviceKind::kGpu) busiest = std::max(busiest, core::ReadingNumber(device.utilizationPct));
  }
  history.resize(kHistoryLength);
  history.erase(history.begin());
  history.push_back(busiest);
  return {std::move(history), busiest ? FormatPercent(*busiest) : ReadingStatusText(core::ReadingStatus::kFailed)};
}

std::uint32_t Opaque(COLORREF color) {
  return 0xFF000000 | GetRValue(color) << 16 | GetGValue(color) << 8 | GetBValue(color);
}

}  // namespace

const wchar_t* TrayGadgetName(TrayGadget gadget) { return kGadgets[static_cast<int>(gadget)].name; }
DeviceKind TrayGadgetDevice(TrayGadget gadget) { return kGadgets[static_cast<int>(gadget)].device; }

GadgetMeter ReadGadgetMeter(TrayGadget gadget, const core::SystemSnapshot& snapshot, const GadgetMeter& previous) {
  GadgetMeter meter;
  switch (gadget) {
    case TrayGadget::kSsdSpace:
      meter = VolumeMeter(snapshot);
      break;
    case TrayGadget::kCpuMeter:
      meter = {{core::ReadingNumber(snapshot.cpuBusyPct)}, FormatReadingPercent(snapshot.cpuBusyPct)};
      break;
    case TrayGadget::kCpuCores:
      meter = CoreMeter(snapshot);
      break;
    case TrayGadget::kGpuHistory:
      meter = GpuMeter(snapshot, previous.bars);
      break;
    case TrayGadget::kMemoryUsed:
      meter = ShareMeter(snapshot.physicalInUseBytes, snapshot.physicalTotalBytes);
      break;
  }
  meter.tooltip = TranslateText(TrayGadgetName(gadget)) + L": " + meter.tooltip;
  return meter;
}

std::vector<std::uint32_t> DrawGadgetMeter(TrayGadget gadget, const GadgetMeter& meter, int side, const Theme& theme) {
  const COLORREF color = theme.ApplyDisplayMode(kGadgets[static_cast<int>(gadget)].color);
  const int inner = side - 2;
  const auto count = static_cast<int>(meter.bars.size());
  std::vector<std::uint32_t> pixels(std::size_t{1} * side * side, Opaque(kFrameColor));
  for (int x = 0; x < inner; ++x) {
    // With more bars than columns, the highest in each column shows.
    std::optional<double> level;
    const int first = x * count / inner;
    for (int bar = first; bar < std::min(count, std::max(first + 1, (x + 1) * count / inner)); ++bar) {
      level = std::max(level, meter.bars[bar]);
    }
    const long lit = std::lround(std::ceil(std::clamp(level.value_or(0), 0.0, 100.0) * inner / 100));
    const COLORREF ground = level ? BlendColor(kGroundColor, color, 0.18) : kGroundColor;
    for (int y = 0; y < inner; ++y) pixels[(inner - y) * side + x + 1] = Opaque(y < lit ? color : ground);
  }
  return pixels;
}

}  // namespace zorv::host
