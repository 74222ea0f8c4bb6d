/*
 * Turns raw Dynamic Tuning replies into a CPU package metric, a device with board sensors and a
 * separate graphics reading. Collect limits how often this happens and lets RefreshState decide
 * whether to start the client, go on reading or leave the output alone. In kReading it then reads
 * and publishes; in other states it republishes the last good output as stale. The state member
 * steers this flow and also selects the status text, so each path must set it before publishing.
 */
#include "providers/windows/hardware/processor/intel_ipf_telemetry.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <vector>

#include "core/model/clock.h"
#include "providers/windows/hardware/period.h"
#include "providers/windows/hardware/processor/sensor_status.h"
#include "providers/windows/hardware/stable_id_slug.h"
#include "providers/windows/hardware/telemetry_metric.h"

namespace zorv::providers {
namespace {

using core::ReadingStatus;
using enum IpfClientState;

constexpr std::int64_t kReadPeriodNs = core::kNsPerSecond;
constexpr std::int64_t kRetryPeriodNs = 10 * core::kNsPerSecond;
constexpr MetricSource kSource{.id = "intel.dynamic-tuning", .vendorSource = true, .updateIntervalNs = kReadPeriodNs};
constexpr char kBoardSensorsDeviceId[] = "system/intel-dynamic-tuning-sensors";

// Rows are looked up by the enumerator's numeric value and must stand in the enum's order. The
// assertion catches a missing or extra row as long as kWorkerFailed stays last, but not two rows
// that have changed places.
SensorStatus DescribeIpfState(IpfClientState state) {
  constexpr struct {
    ReadingStatus status;
    const char* text;
  } kByState[] = {
      {ReadingStatus::kPending, "Intel Dynamic Tuning has not been tried yet"},
      {ReadingStatus::kNotApplicable, "Intel Dynamic Tuning applies to Intel processors only"},
      {ReadingStatus::kUnsupported,
       "Intel Dynamic Tuning is not installed on this machine; its service ships with the platform's Intel drivers"},
      {ReadingStatus::kUnsupported, "Intel Dynamic Tuning is installed but its ipfcore.dll could not be loaded"},
      {ReadingStatus::kUnsupported,
       "Intel Dynamic Tuning is installed but its ipfcore.dll has no GetIpfInterface entry point"},
      {ReadingStatus::kUnsupported, "Intel Dynamic Tuning is installed but refused this client's interface version"},
      {ReadingStatus::kFailed,
       "Intel Dynamic Tuning is installed but its service accepted no session; it may be stopped"},
      {ReadingStatus::kPending, "Intel Dynamic Tuning has announced no thermal participants yet"},
      {ReadingStatus::kUnsupported, "Intel Dynamic Tuning reports no processor temperature on this machine"},
      {ReadingStatus::kValue, "CPU package, integrated-graphics and board temperatures from Intel Dynamic Tuning"},
      {ReadingStatus::kNotApplicable, "Intel Dynamic Tuning is turned off by ZORV_DISABLE_INTEL_IPF"},
      {ReadingStatus::kUnsupported,
       "Intel Dynamic Tuning is installed but its ipfcore.dll failed; ZORV stops using it until it is restarted"},
      {ReadingStatus::kUnsupported,
       "Reading Intel Dynamic Tuning ended in an unexpected error; ZORV tries again when it is restarted"},
  };
  static_assert(std::size(kByState) == static_cast<std::size_t>(kWorkerFailed) + 1);
  const auto& row = kByState[static_cast<std::size_t>(state)];
  return {row.status, row.text};
}

struct BoardSensor {
  IpfParticipantRecord record;
  double celsius;
};

struct IpfTemperatureReadout {
  std::optional<double> package, processor, graphics;
  std::string processorName;
  std::vector<BoardSensor> boardSensors;
  // Set by a reply even if its value is unusable. Read uses it to tell a silent session from one
  // that answers without a valid temperature.
  bool anyReply = false;

  bool AnyValid() const { return package || processor || graphics || !boardSensors.empty(); }
};

std::optional<double> ToCelsius(std::uint32_t decikelvin) {
  constexpr std::uint32_t kFreezingPoint = 2732;  // which is also what a domain without a sensor answers
  // Converted to double before subtracting, so a raw value below 2732 turns negative instead of
  // wrapping around. For example, 3232 gives (3232 - 2732) / 10 = 50 degrees.
  const double celsius = (static_cast<double>(decikelvin) - kFreezingPoint) / 10;
  if (decikelvin == kFreezingPoint || !IsPlausibleTemperature(celsius)) return std::nullopt;
  return celsius;
}

// Sorts the replies by domain class. Should several domains share the package, processor or
// graphics class, the last valid one wins, while board sensors are all kept.
IpfTemperatureReadout ReadIpfTemperatures(IntelIpfClient& client) {
  IpfTemperatureReadout readout;
  for (IpfParticipantRecord& record : client.Participants()) {
    const IpfDomainClass domain_class = ClassifyIpfDomain(record);
    if (domain_class == IpfDomainClass::kIgnored) continue;
    const std::optional<std::uint32_t> raw = client.Temperature(record.participantId, record.domainId);
    if (!raw) continue;
    readout.anyReply = true;
    const std::optional<double> celsius = ToCelsius(*raw);
    if (!celsius) continue;

    if (domain_class == IpfDomainClass::kPackage) {
      readout.package = celsius;
      // Overwrites a name that a processor domain left, whereas the processor branch only fills an
      // empty one. The package domain's path therefore wins in whichever order the two arrive.
      readout.processorName = record.path;
    } else if (domain_class == IpfDomainClass::kProcessor) {
      readout.processor = celsius;
      if (readout.processorName.empty()) readout.processorName = record.path;
    } else if (domain_class == IpfDomainClass::kIntegratedGraphics) {
      readout.graphics = celsius;
    } else {
      // Ignored domains were skipped above, so what reaches this branch is treated as a board
      // sensor. The record can be moved because the loop does not use it again.
      readout.boardSensors.push_back({std::move(record), *celsius});
    }
  }
  return readout;
}

void AddTemperature(core::HardwareTelemetryExtras& extras, std::string_view device_id, MetricDefinition metric,
                    const std::string& origin, const core::MetricReading& reading) {
  const std::string source_name = "Intel Dynamic Tuning GET_TEMPERATURE on " + origin;
  metric.sourceName = source_name;
  metric.group = core::HardwareMetricGroup::kTemperatures;
  metric.unit = core::HardwareMetricUnit::kCelsius;
  MakeTelemetryMetric(extras, device_id, metric, reading, kSource);
}

void AddIpfPackageTemperature(core::HardwareTelemetryExtras& extras, const IpfTemperatureReadout& readout,
                              std::string_view cpu_package_id, const core::Provenance& provenance) {
  // The package domain is preferred and the processor domain stands in for it. The metric id is
  // the same in both cases, and only the origin text tells which one was read.
  const std::optional<double> celsius = readout.package ? readout.package : readout.processor;
  if (cpu_package_id.empty() || !celsius) return;
  const std::string origin = (readout.processorName.empty() ? "the processor participant" : readout.processorName) +
                             (readout.package ? " (package domain)" : " (processor domain)");
  AddTemperature(extras, cpu_package_id,
                 {"cpu.package.temperature_c", "CPU Package Temperature", "Intel CPU package temperature"}, origin,
                 core::MakeMetricReadingFromDouble(*celsius, provenance));
}

// Adds the name only where the description alone would be ambiguous. Two sensors described as
// "Ambient" with the names S1 and S2 become "Ambient (S1)" and "Ambient (S2)", while a single one
// stays "Ambient".
std::string IpfSensorLabel(const IpfParticipantRecord& sensor, bool description_is_shared) {
  if (sensor.description.empty()) return sensor.name.empty() ? "Intel Dynamic Tuning sensor" : sensor.name;
  if (!description_is_shared || sensor.name.empty() || sensor.name == sensor.description) return sensor.description;
  return sensor.description + " (" + sensor.name + ")";
}

void AddIpfBoardSensors(core::HardwareTelemetryExtras& extras, std::span<const BoardSensor> sensors,
                        const core::Provenance& provenance) {
  // Without sensors the device is not added either, so no empty entry appears.
  if (sensors.empty()) return;
  extras.devices.push_back(
      {.id = kBoardSensorsDeviceId,
       .parentId = core::kSystemDeviceId,
       .deviceClass = core::HardwareDeviceClass::kOther,
       .name = "Intel Dynamic Tuning Sensors",
       .detail = "Board thermistors read through Intel Dynamic Tuning; not CPU package temperature",
       .attributes = {{"semantic", "intel-dynamic-tuning-sensor"}}});
  // The keys are views into the sensors' own strings, which must stay unchanged while the map is
  // in use. Counting finishes before the first label is made, so the first of two equal
  // descriptions is already known to be shared.
  std::map<std::string_view, int> description_uses;
  for (const BoardSensor& sensor : sensors) ++description_uses[sensor.record.description];

  for (const auto& [record, celsius] : sensors) {
    // The path is preferred for the id, and the name serves only when there is no path. Changing
    // this choice would change the ids of existing metrics.
    const std::string& key = record.path.empty() ? record.name : record.path;
    const std::string id = "thermal.intel-dynamic-tuning/" + MakeStableIdSlug(key) + ".temperature_c";
    const std::string caption = IpfSensorLabel(record, description_uses[record.description] > 1);
    AddTemperature(extras, kBoardSensorsDeviceId, {id, caption, "Board thermistor"}, key,
                   core::MakeMetricReadingFromDouble(celsius, provenance));
  }
}

}  // namespace

IntelIpfTelemetryState::IntelIpfTelemetryState(std::unique_ptr<IntelIpfClient> client) : client_(std::move(client)) {}

// Dereferences the client without a test, so the constructor must be given one.
IntelIpfTelemetryState::~IntelIpfTelemetryState() { client_->Stop(); }

core::HardwareTelemetryExtras IntelIpfTelemetryState::Collect(const core::SampleRequest& request, std::int64_t now_ns,
                                                              std::string_view cpu_package_id) {
  // The period only applies once a good output exists. Until then each call goes on to
  // RefreshState, so the first temperatures appear as soon as they can be read.
  if (last_good_ && !IsPeriodOver(read_ns_, now_ns, kReadPeriodNs)) return output_;
  read_ns_ = now_ns;
  if (!RefreshState(now_ns)) return output_;

  const core::Provenance provenance{kSource.id, request.sequence, now_ns, kReadPeriodNs,
                                    core::ProvenanceFlag::kPrimary};
  // RefreshState may just have replaced the state with the result of Start, so the branch follows
  // the new one.
  if (state_ == kReading) {
    Read(provenance, cpu_package_id);
  } else {
    RepublishLastGood(provenance);
  }
  return output_;
}

// False when nothing can have changed since the last read.
bool IntelIpfTelemetryState::RefreshState(std::int64_t now_ns) {
  if (IsFinalIpfState(state_)) return false;
  // A reading session that has lost all its participants falls through and is started again
  // without waiting.
  if (state_ == kReading && !client_->Participants().empty()) return true;
  // Only these two states wait out the retry period. It counts from the last Start, not from the
  // failed read, so a session that was lost long after its start is retried without the full wait.
  const bool backing_off = state_ == kNoSession || state_ == kNoTemperatures;
  if (backing_off && !IsPeriodOver(started_ns_, now_ns, kRetryPeriodNs)) return false;
  started_ns_ = now_ns;
  state_ = client_->Start();
  return true;
}

void IntelIpfTelemetryState::Read(const core::Provenance& provenance, std::string_view cpu_package_id) {
  const IpfTemperatureReadout readout = ReadIpfTemperatures(*client_);
  // Not one domain answered, so the session is taken as lost and the previous values are shown as
  // stale. Replies without a plausible value lead to kNoTemperatures instead and clear the output.
  if (!readout.anyReply) {
    state_ = kNoSession;
    return RepublishLastGood(provenance);
  }
  state_ = readout.AnyValid() ? kReading : kNoTemperatures;
  graphics_temperature_ = readout.graphics ? core::MakeMetricReadingFromDouble(*readout.graphics, provenance)
                                           : core::MakeMetricReadingWithStatus(ReadingStatus::kUnsupported, provenance);
  output_ = {};
  AddIpfPackageTemperature(output_, readout, cpu_package_id, provenance);
  AddIpfBoardSensors(output_, readout.boardSensors, provenance);
  // The graphics temperature is not part of the output, so a read that yields nothing else leaves
  // the last good copy as it was.
  if (!output_.samples.empty()) last_good_ = output_;
}

// Expects the state to name the failure already, because the graphics reading takes its status
// from it. Temperatures from before a library fault are discarded instead of being shown as stale.
void IntelIpfTelemetryState::RepublishLastGood(const core::Provenance& provenance) {
  graphics_temperature_ = core::MakeMetricReadingWithStatus(DescribeIpfState(state_).status, provenance);
  if (state_ == kFaulted) last_good_.reset();
  output_ = last_good_ ? CopyTelemetryAsStale(*last_good_) : core::HardwareTelemetryExtras{};
}

core::CapabilityEntry IntelIpfTelemetryState::Status() const { return DescribeIpfState(state_).AsCapability(); }

// Forgets both time stamps but leaves the client and its state alone, so a running session is not
// restarted and a final state stays final.
void IntelIpfTelemetryState::Reset() {
  read_ns_.reset();
  started_ns_.reset();
  output_ = {};
}

}  // namespace zorv::providers
