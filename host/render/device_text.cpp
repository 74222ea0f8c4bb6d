#include "host/render/device_text.h"

#include <algorithm>
#include <array>
#include <vector>

#include "host/render/provider_words.h"
#include "host/render/translation.h"
#include "host/render/value_format.h"

namespace zorv::host {
namespace {

using core::DeviceKind;

std::wstring DeviceHeadline(const core::DeviceSnapshot& device) {
  switch (device.series.kind) {
    case DeviceKind::kNetwork:
      return L"R: " + FormatReadingByteRate(device.readRate) + L"  S: " + FormatReadingByteRate(device.writeRate);
    case DeviceKind::kEnergy:
      return FormatReadingWatts(device.utilizationPct);
    case DeviceKind::kThermal:
      return FormatReadingTemperature(device.utilizationPct);
    default:
      return FormatReadingPercent(device.utilizationPct);
  }
}

std::wstring NominalSpeedText(double bits_per_second) {
  const auto in_unit = [](double value, const wchar_t* english_unit) {
    return WidePrintf(L"%.4g ", value).append(TranslateLasting(english_unit));
  };
  if (bits_per_second >= 1e9) return in_unit(bits_per_second / 1e9, N_(L"Gbps"));
  if (bits_per_second >= 1e6) return in_unit(bits_per_second / 1e6, N_(L"Mbps"));
  return in_unit(bits_per_second / 1e3, N_(L"Kbps"));
}

}  // namespace

int DeviceKindOrder(DeviceKind kind) {
  static constexpr std::array kOrder = {DeviceKind::kCpu,    DeviceKind::kMemory,  DeviceKind::kGpu,
                                        DeviceKind::kNpu,    DeviceKind::kStorage, DeviceKind::kNetwork,
                                        DeviceKind::kEnergy, DeviceKind::kThermal, DeviceKind::kOther};
  return static_cast<int>(std::ranges::find(kOrder, kind) - kOrder.begin());
}

std::wstring DeviceKindText(DeviceKind kind) { return Utf8ToWide(core::MetricCategoryName(kind)); }

std::string DeviceKeyText(const core::SeriesKey& key) {
  return std::string(core::MetricCategoryName(key.kind)) + ':' + key.key;
}

bool DeviceHasData(const core::DeviceSnapshot& device) {
  using core::ReadingHasFiniteValue;
  return !device.engines.empty() || ReadingHasFiniteValue(device.utilizationPct) ||
         ReadingHasFiniteValue(device.activityPct) || ReadingHasFiniteValue(device.npuPowerW) ||
         ReadingHasFiniteValue(device.npuIntervalEnergyJ);
}

std::wstring PerformanceDeviceTitle(const core::DeviceSnapshot& device, int processor_count) {
  std::vector lines = {Utf8ToWide(device.name)};
  if (!device.description.empty()) lines.push_back(Utf8ToWide(device.description));
  if (device.series.kind == DeviceKind::kCpu && processor_count > 0) {
    lines.push_back(FormatPlaceholders(L"Logical processors: %1", {FormatInt(processor_count)}));
  }
  lines.push_back(DeviceHeadline(device));
  return JoinTexts(lines, L"\n");
}

std::optional<std::wstring> FormatLinkSpeed(const core::UnsignedReading& bits_per_second,
                                            const core::TextReading& connection_type,
                                            const core::MetricReading& receive_rate,
                                            const core::MetricReading& send_rate) {
  const double speed = core::ReadingNumber(bits_per_second).value_or(0);
  if (speed == 0) return std::nullopt;

  std::vector<std::wstring> pieces;
  if (const std::string type = core::ReadingValue(connection_type).value_or(""); !type.empty()) {
    pieces.push_back(TranslateProviderWord(type));
  }
  pieces.push_back(NominalSpeedText(speed));
  if (const auto busier = std::max(core::ReadingNumber(receive_rate), core::ReadingNumber(send_rate))) {
    pieces.push_back(FormatPercent(std::clamp(*busier * 8 * 100 / speed, 0.0, 100.0)));
  }
  return JoinTexts(pieces, L" · ");
}

}  // namespace zorv::host
