/*
 * Turns one pass's channel readings into power metrics and places each under the system, the CPU
 * package or the meter itself. All names are classified before anything is published, because a
 * place on the system or the package is given only to a channel without a rival. What finds no
 * such place is shown under its meter, whose descriptor is added on the way. Each reading gives
 * one metric, whatever its status.
 */
#include "providers/windows/hardware/emi_metrics.h"

#include <algorithm>
#include <vector>

#include "providers/windows/hardware/emi_channel_names.h"
#include "providers/windows/hardware/stable_id_slug.h"
#include "providers/windows/hardware/telemetry_metric.h"

namespace zorv::providers {
namespace {

// The device id is a view into text owned elsewhere, such as the meter's own id, so a placement
// must not outlive the readings and ids that it was made from.
struct Placement {
  std::string_view deviceId;
  std::string metricId, caption, scope;
};

// Falls back step by step: maker and model, the model alone, the maker with " Energy Meter", and
// finally "Windows Energy Meter".
std::string EmiMeterName(const EmiMetadata& meter) {
  if (meter.model.empty()) return (meter.oem.empty() ? "Windows" : meter.oem) + " Energy Meter";
  return meter.oem.empty() ? meter.model : meter.oem + " " + meter.model;
}

void AddEmiMeterDescriptor(core::HardwareTelemetryExtras& extras, const EmiDevice& meter) {
  // Only the last device is compared, which is enough because the readings of one meter are
  // adjacent. Interleaved readings would add the same meter several times.
  if (!extras.devices.empty() && extras.devices.back().id == meter.id) return;
  const EmiMetadata& metadata = meter.metadata;
  core::DeviceAttributes attributes = {
      {"emiVersion", std::to_string(metadata.version)},
      {"hardwareRevision", std::to_string(metadata.revision)},
      {"pnpInstanceId", meter.location.identity},
      {"hardwareOem", metadata.oem},
      {"hardwareModel", metadata.model},
  };
  // A maker or model that the driver left blank is dropped, so that no attribute is shown without
  // a value.
  std::erase_if(attributes, [](const auto& attribute) { return attribute.second.empty(); });
  extras.devices.push_back({meter.id, core::kSystemDeviceId, core::HardwareDeviceClass::kOther, EmiMeterName(metadata),
                            "Windows Energy Metering Interface domains", std::move(attributes)});
}

// "RAPL_Package0_Core3_CORE" gives 3. "RAPL_Package1_Core3_CORE" gives nothing, nor does
// "RAPL_Package0_CORE", whose domain fits but which names no core.
std::optional<std::uint32_t> CoreOfFirstPackage(std::string_view channel_name) {
  const auto rail = ParseRaplRailName(channel_name);
  return rail && rail->package == 0 && rail->domain == "core" ? rail->core : std::nullopt;
}

void AddPowerMetric(core::HardwareTelemetryExtras& extras, const Placement& place, const EmiChannelReading& reading,
                    std::int64_t interval_ns) {
  // Names the meter and the channel's key beside the channel's name, so that the source can be
  // traced even where two channels share a name.
  const std::string source_name = "EMI accumulated energy/time delta for channel '" + reading.channel->name + "' (" +
                                  reading.meter->id + "/" + reading.channel->key + ")";
  const std::string version = std::to_string(reading.meter->metadata.version);
  MakeTelemetryMetric(extras, place.deviceId,
                      {place.metricId, place.caption, place.scope, source_name, core::HardwareMetricGroup::kPowers,
                       core::HardwareMetricUnit::kWatts, core::HardwareMetricValueKind::kRate},
                      reading.watts, {.version = version, .updateIntervalNs = interval_ns});
}

}  // namespace

// Channels are counted by name alone, so one whose reading failed still competes for a place. With
// two channels named "System", neither becomes the system's power; both are listed under their
// meters, and systemPowerW stays empty.
EnergyMeterReadResult PublishEmiPowerMetrics(std::span<const EmiChannelReading> readings,
                                             std::string_view cpu_package_id, std::int64_t interval_ns) {
  std::vector<EmiChannelClass> classes;
  for (const EmiChannelReading& reading : readings) classes.push_back(ClassifyEmiChannel(reading.channel->name));
  // Where two channels claim to measure the same thing, there is no telling which does.
  const bool one_system = std::ranges::count(classes, EmiChannelClass::kWholeSystem) == 1;
  // "CPU Package" and "RAPL_Package0_PKG" together make two claims, and neither is then used.
  // Without a package id there is no device to put the metric under, even for a single claim.
  const bool one_package = std::ranges::count(classes, EmiChannelClass::kCpuPackage) == 1 && !cpu_package_id.empty();

  EnergyMeterReadResult result;
  for (std::size_t i = 0; i < readings.size(); ++i) {
    const auto& [meter, channel, watts] = readings[i];
    Placement place;
    if (classes[i] == EmiChannelClass::kWholeSystem && one_system) {
      // Set whatever the reading's status, so it may hold a stale or failed reading. That it is
      // present says only that such a channel exists.
      result.systemPowerW = watts;
      place = {core::kSystemDeviceId, "system.power.input_w", "System power",
               "Whole system explicitly identified by EMI metadata"};
    } else if (classes[i] == EmiChannelClass::kCpuPackage && one_package) {
      // A fixed metric id is enough here and for the system's power, since the counts above admit
      // one channel at most.
      place = {cpu_package_id, "cpu.package.power_w", "CPU package power",
               "CPU package explicitly identified by EMI metadata"};
    } else if (const auto core = CoreOfFirstPackage(channel->name); core && !cpu_package_id.empty()) {
      // The slug of the channel's name keeps the cores apart, as they all share the package as
      // their device.
      place = {cpu_package_id, "cpu.power." + MakeStableIdSlug(channel->name) + "_w",
               "Core " + std::to_string(*core) + " power", "RAPL per-core rail of the CPU package"};
    } else {
      // Added only here, so a meter whose channels all found a place elsewhere does not appear as
      // a device of its own.
      AddEmiMeterDescriptor(result.extras, *meter);
      // Uses the channel's key and not its name, so that namesakes on one meter get different
      // metric ids.
      place = {meter->id, "energy." + channel->key + ".power_w", EmiDomainCaption(channel->name),
               "Named EMI energy domain '" + channel->name + "'"};
    }
    AddPowerMetric(result.extras, place, readings[i], interval_ns);
  }
  return result;
}

}  // namespace zorv::providers
