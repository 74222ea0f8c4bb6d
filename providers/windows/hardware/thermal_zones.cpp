#include "providers/windows/hardware/thermal_zones.h"

#include <algorithm>

#include "platform/utf.h"
#include "providers/windows/hardware/stable_id_slug.h"
#include "providers/windows/hardware/telemetry_metric.h"

namespace zorv::providers {
namespace {

using core::ReadingStatus;

constexpr double kZeroCelsiusInKelvin = 273.15;

ReadingStatus PdhStatusToReadingStatus(platform::PdhStatus status) {
  return platform::PdhStatusMeansAbsent(status) ? ReadingStatus::kUnsupported : ReadingStatus::kFailed;
}

AcpiThermalReadResult Summarize(std::vector<AcpiThermalZoneReading> zones) {
  const auto is_stale = [](const AcpiThermalZoneReading& zone) {
    return zone.temperature.status == ReadingStatus::kStale;
  };
  if (zones.empty()) return {{}, ReadingStatus::kPending, "ACPI thermal zones returned no valid temperatures"};
  if (std::ranges::all_of(zones, is_stale)) {
    return {std::move(zones), ReadingStatus::kStale,
            "ACPI thermal-zone refresh returned no fresh temperatures; showing last-known values"};
  }
  if (std::ranges::any_of(zones, is_stale)) {
    return {std::move(zones), ReadingStatus::kStale,
            "ACPI thermal-zone refresh was partial; showing fresh and last-known temperatures"};
  }
  return {std::move(zones), ReadingStatus::kValue,
          "ACPI thermal zones from the Thermal Zone Information counters; each is a firmware sensor and is captioned "
          "as one, not as the CPU package temperature"};
}

}  // namespace

AcpiThermalReadResult WindowsAcpiThermalTelemetryState::Collect(const core::SampleRequest& request,
                                                                std::int64_t pass_time_ns) {
  if (!counter_) {
    return FallBackToLastKnownZones(ReadingStatus::kUnsupported,
                                    "Thermal Zone Information performance counter is unavailable");
  }
  const auto [collect_status, kelvin] = counter_();
  if (collect_status != 0) {
    return FallBackToLastKnownZones(PdhStatusToReadingStatus(collect_status),
                                    platform::PdhStatusMeansAbsent(collect_status)
                                        ? "This machine's firmware publishes no ACPI thermal zones"
                                        : "Thermal-zone performance query failed");
  }
  if (kelvin.status != 0) {
    return FallBackToLastKnownZones(
        PdhStatusToReadingStatus(kelvin.status),
        kelvin.sized ? "Reading ACPI thermal-zone values failed" : "No ACPI thermal-zone values were reported");
  }
  if (!kelvin.sized) {
    last_known_.clear();
    return {{}, ReadingStatus::kPending, "No ACPI thermal zones are currently present"};
  }
  return ReadZones(kelvin.items, core::MakeProvenance("windows.thermal.acpi-perflib", request, pass_time_ns,
                                                      core::ProvenanceFlag::kSecondary));
}

AcpiThermalReadResult WindowsAcpiThermalTelemetryState::ReadZones(const std::vector<platform::PdhInstance>& instances,
                                                                  const core::Provenance& provenance) {
  std::vector<AcpiThermalZoneReading> zones;
  for (const auto& [wide_name, kelvin] : instances) {
    const std::string name = platform::ToUtf8(wide_name);
    std::string id = "acpi-thermal-zone/" + MakeStableIdSlug(name);
    if (kelvin && IsPlausibleTemperature(*kelvin - kZeroCelsiusInKelvin)) {
      zones.push_back({std::move(id), name.empty() ? "ACPI Thermal Zone" : "ACPI Thermal Zone " + name,
                       core::MakeMetricReadingFromDouble(*kelvin - kZeroCelsiusInKelvin, provenance)});
    } else if (const auto known = std::ranges::find(last_known_, id, &AcpiThermalZoneReading::zoneId);
               known != last_known_.end()) {
      zones.push_back(*known);
    }
  }
  last_known_ = zones;
  for (AcpiThermalZoneReading& zone : last_known_) zone.temperature.MarkStale();
  return Summarize(std::move(zones));
}

AcpiThermalReadResult WindowsAcpiThermalTelemetryState::FallBackToLastKnownZones(ReadingStatus status,
                                                                                 const std::string& message) const {
  if (last_known_.empty()) return {{}, status, message};
  return {last_known_, ReadingStatus::kStale, message + "; showing last-known temperatures"};
}

core::CapabilityEntry DescribeThermalSensorsCapability(ReadingStatus status, std::string text) {
  core::Availability availability = core::Availability::kLimited;
  if (status == ReadingStatus::kNotApplicable || status == ReadingStatus::kUnsupported) {
    availability = core::Availability::kUnavailable;
  } else if (status == ReadingStatus::kAccessDenied) {
    availability = core::Availability::kAccessDenied;
  }
  return {availability, std::move(text)};
}

}  // namespace zorv::providers
