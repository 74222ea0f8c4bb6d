/*
 * Turns a snapshot into the sorted device rows and supplies the texts shown for them. The build
 * steps edit one shared vector and depend on their order: the power and thermal rows go in before
 * the sort, combining relies on the sorted rows, and naming runs last because it discards surplus
 * adapters. Names made here stay untranslated in the rows, and the display functions translate
 * them later, leaving names that came from the hardware alone.
 */
#include "host/history/performance_devices.h"

#include <algorithm>
#include <cctype>
#include <tuple>
#include <utility>

#include "host/history/canonical_metrics.h"
#include "host/history/combined_devices.h"
#include "host/history/simulation.h"
#include "host/history/sort_by_key.h"
#include "host/render/device_text.h"
#include "host/render/telemetry_hint.h"
#include "host/render/translation.h"
#include "host/render/value_format.h"

namespace zorv::host {
namespace {

using core::DeviceKind;
using core::DeviceSnapshot;
using Rows = std::vector<DeviceSnapshot>;

// Hypervisors and VPNs bring adapters without a name by the dozen.
constexpr int kManyUnnamedAdapters = 6, kUnnamedAdaptersKeptOfMany = 4;
constexpr const wchar_t* kUnnamedAdapterDescription = N_(L"Network adapter");

const wchar_t* CombinedDescription(DeviceKind kind) {
  if (kind == DeviceKind::kStorage) return N_(L"All disks combined");
  return kind == DeviceKind::kNetwork ? N_(L"All network adapters combined") : N_(L"All GPUs combined");
}

DeviceSnapshot CpuPowerRow(const core::SystemSnapshot& snapshot) {
  DeviceSnapshot row{.series = CpuPowerSeriesKey(), .name = WideToUtf8(N_(L"CPU Power"))};
  row.utilizationPct = CanonicalPackagePower(snapshot);
  // A hint about the telemetry is sought when there is no finite power figure, and then takes the
  // place of the plain description.
  const std::wstring hint = core::ReadingHasFiniteValue(row.utilizationPct) ? L"" : CpuTelemetryHint(snapshot).text;
  row.description = WideToUtf8(hint.empty() ? N_(L"CPU package") : hint);
  return row;
}

std::wstring ThermalsDescription(const core::SystemSnapshot& snapshot, const HotspotSummary& hotspot) {
  const std::wstring temperature = FormatOptionalTemperature(hotspot.celsius);
  // Without a temperature the row tells why, if a hint is available; otherwise it shows the
  // formatter's text for an absent value.
  if (!hotspot.celsius) {
    const std::wstring hint = ThermalTelemetryHint(snapshot);
    return hint.empty() ? temperature : hint;
  }
  const bool is_zone = hotspot.deviceClass == core::HardwareDeviceClass::kSensors;
  return is_zone ? temperature + L"  " + TranslateText(L"ACPI thermal zone") : temperature;
}

void AddEnergyAndThermalRows(Rows& rows, const core::SystemSnapshot& snapshot, const HotspotSummary& hotspot) {
  rows.push_back(CpuPowerRow(snapshot));
  rows.push_back({.series = ThermalsSeriesKey(),
                  .name = WideToUtf8(N_(L"Thermals")),
                  .description = WideToUtf8(ThermalsDescription(snapshot, hotspot))});
}

auto PerformanceDeviceSortKey(const DeviceSnapshot& row) {
  // False sorts before true, so within a kind the adapters whose name looks like a GUID follow the
  // properly named ones. Names compare without regard to case, and the series key settles ties,
  // which keeps rows of equal name from swapping places between snapshots.
  return std::tuple(DeviceKindOrder(row.series.kind), LooksLikeGuid(row.name), ToLowerText(Utf8ToWide(row.name)),
                    row.series.key);
}

// The rows must be sorted, so that those of a kind stand together.
void AddCombinedDeviceRows(Rows& rows, CombinedKinds combined_kinds) {
  for (const DeviceKind kind : kCombinableKinds) {
    auto combined = combined_kinds.Has(kind) ? BuildCombinedDeviceRow(rows, kind) : std::nullopt;
    if (!combined) continue;
    combined->description = WideToUtf8(CombinedDescription(kind));
    const auto is_member = [kind](const DeviceSnapshot& row) { return row.series.kind == kind; };
    const auto first = std::ranges::find_if(rows, is_member);
    // The first row of the kind is kept as the slot for the combined one, and the others go.
    // Erasing behind it leaves the iterator to it valid for the assignment that follows.
    rows.erase(first + 1, std::find_if_not(first, rows.end(), is_member));
    *first = std::move(*combined);
  }
}

void NameUnnamedAdapters(Rows& rows) {
  const auto is_unnamed = [](const DeviceSnapshot& row) {
    return row.series.kind == DeviceKind::kNetwork && LooksLikeGuid(row.name);
  };
  // Counted before any renaming, since a renamed row no longer counts as unnamed. Six such
  // adapters all stay; of seven, the first four get names and the other three are removed.
  const bool many = std::ranges::count_if(rows, is_unnamed) > kManyUnnamedAdapters;
  int ordinal = 0;
  for (DeviceSnapshot& row : rows) {
    if (!is_unnamed(row)) continue;
    // The rows left over keep their GUID names, and by these the final erase recognises them.
    if (many && ordinal == kUnnamedAdaptersKeptOfMany) break;
    // Numbers start at 1 and run on across connection types, so two adapters of different types do
    // not share a number.
    row.name = NetworkAdapterFallbackName(row.networkDetails.connectionType, ++ordinal);
    if (row.description.empty() || LooksLikeGuid(row.description)) {
      row.description = WideToUtf8(kUnnamedAdapterDescription);
    }
  }
  // Rows that were given a fallback name above survive this, because the test looks at the name as
  // it is now.
  if (many) std::erase_if(rows, is_unnamed);
}

bool IsMadeHere(const DeviceSnapshot& device) {
  return IsCombinedDevice(device.series) || device.series == CpuPowerSeriesKey() ||
         device.series == ThermalsSeriesKey();
}

}  // namespace

Rows BuildPerformanceDevices(const core::SystemSnapshot& snapshot, const HotspotSummary& hotspot,
                             CombinedKinds combined, int simulated_gpu_count) {
  Rows rows = CanonicalDeviceRows(snapshot);
  // Rows of this kind without data are dropped before simulation and sorting, so no later step has
  // to deal with them.
  std::erase_if(rows, [](const auto& row) { return row.series.kind == DeviceKind::kNpu && !DeviceHasData(row); });
  SimulateGpus(rows, simulated_gpu_count);
  AddEnergyAndThermalRows(rows, snapshot, hotspot);
  StableSortByKey(rows, PerformanceDeviceSortKey);
  // Combining comes first: the traffic of an adapter that is not worth a row still belongs in the total.
  AddCombinedDeviceRows(rows, combined);
  NameUnnamedAdapters(rows);
  return rows;
}

std::wstring DeviceDisplayName(const DeviceSnapshot& device) {
  const std::wstring name = Utf8ToWide(device.name);
  // Processor and memory rows have generic labels for names, which can be translated like the
  // program's own; other names belong to the device and are shown verbatim.
  const bool is_label =
      IsMadeHere(device) || device.series.kind == DeviceKind::kCpu || device.series.kind == DeviceKind::kMemory;
  return is_label ? TranslateText(name) : name;
}

std::wstring DeviceDisplayDescription(const DeviceSnapshot& device) {
  const std::wstring description = Utf8ToWide(device.description);
  // The comparison is with the untranslated text, which is what NameUnnamedAdapters stores in the
  // row. A description supplied by the adapter itself passes through unchanged.
  return IsMadeHere(device) || description == kUnnamedAdapterDescription ? TranslateText(description) : description;
}

bool LooksLikeGuid(std::string_view text) {
  const auto is_hex_digit = [](unsigned char byte) { return std::isxdigit(byte) != 0; };
  // A loose test by counts, not a parse: a GUID in its usual form has 32 hex digits and 4 hyphens,
  // 36 characters in all, and passes with or without braces or a short prefix. The digit test
  // takes an unsigned char because isxdigit is undefined for negative values, which bytes of UTF-8
  // text can have.
  return text.size() >= 32 && std::ranges::count_if(text, is_hex_digit) >= 24 && std::ranges::count(text, '-') >= 4;
}

std::string NetworkAdapterFallbackName(const core::TextReading& connection_type, std::uint64_t ordinal) {
  const std::string type = core::ReadingValue(connection_type).value_or("");
  // An absent or empty connection type falls back to a generic word, as in "Network 3" for ordinal
  // 3.
  return (type.empty() ? "Network" : type) + " " + std::to_string(ordinal);
}

}  // namespace zorv::host
