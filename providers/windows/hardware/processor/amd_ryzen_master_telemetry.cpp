/*
 * Publishes the processor's SDK parameters as hardware metrics. Collect asks for a read when the
 * one-second period is over, a worker thread performs it, and the answer passes through
 * ReadRyzenMasterTelemetry into output_, which is returned as it is between reads. status_ carries
 * the outcome from pass to pass and decides whether new values, a stale copy of last_good_ or a
 * placeholder with the reason is shown. The start-up function makes the first attempt on a worker
 * of its own, and the SDK object remembers how it went.
 */
#include "providers/windows/hardware/processor/amd_ryzen_master_telemetry.h"

#include <chrono>
#include <exception>
#include <string>
#include <variant>

#include "core/model/clock.h"
#include "core/model/printf.h"
#include "providers/windows/hardware/period.h"
#include "providers/windows/hardware/processor/processor_vendor.h"
#include "providers/windows/hardware/telemetry_log.h"
#include "providers/windows/hardware/telemetry_metric.h"

namespace zorv::providers {
namespace {

using namespace std::chrono_literals;
using core::ReadingStatus;
using platform::ryzen_master::CPUParameters;
using Group = core::HardwareMetricGroup;
using Unit = core::HardwareMetricUnit;

constexpr auto kStartupPatience = 5s;  // the first initialisation may install a driver
// The longest a sampling pass waits for the answer it has just asked for, a quarter of the read
// period.
constexpr auto kReadPatience = 250ms;
constexpr std::int64_t kReadPeriodNs = core::kNsPerSecond;
constexpr MetricSource kSource{
    .id = "amd.ryzen-master-monitoring-sdk", .version = "3.1", .vendorSource = true, .updateIntervalNs = kReadPeriodNs};

// Ties a published metric to the CPUParameters member it comes from. The variant is needed because
// a member pointer has the member's type built in, and the SDK's structure mixes float and double.
struct ParameterMetric {
  MetricDefinition definition;
  std::variant<float CPUParameters::*, double CPUParameters::*> field;
  // Multiplier from the SDK's unit to the published one. The fabric clock uses 1e6, so a raw 1800
  // is published as 1,800,000,000 Hz.
  double scale = 1;
};

constexpr ParameterMetric kMetrics[] = {
    {{"cpu.package.power_w", "CPU Package Power", "AMD CPU package socket power tracking (PPT)",
      "AMD Ryzen Master CPUParameters::fPPTValue", Group::kPowers, Unit::kWatts},
     &CPUParameters::fPPTValue},
    {{"cpu.cores.power_w", "CPU Core Power", "AMD CPU VDD core rail power",
      "AMD Ryzen Master CPUParameters::fVDDCR_VDD_Power", Group::kPowers, Unit::kWatts},
     &CPUParameters::fVDDCR_VDD_Power},
    {{"cpu.soc.power_w", "SoC Power", "AMD CPU SoC rail power", "AMD Ryzen Master CPUParameters::fVDDCR_SOC_Power",
      Group::kPowers, Unit::kWatts},
     &CPUParameters::fVDDCR_SOC_Power},
    {{"cpu.power.ppt_limit_w", "PPT Limit", "Configured AMD package power tracking limit",
      "AMD Ryzen Master CPUParameters::fPPTLimit", Group::kPowers, Unit::kWatts, core::HardwareMetricValueKind::kLimit,
      false},
     &CPUParameters::fPPTLimit},
    {{"cpu.package.temperature_c", "CPU Package Temperature", "AMD CPU package control temperature",
      "AMD Ryzen Master CPUParameters::dTemperature", Group::kTemperatures, Unit::kCelsius},
     &CPUParameters::dTemperature},
    {{"cpu.voltage.average_core_v", "Average Core Voltage", "AMD CPU average core voltage for the sample period",
      "AMD Ryzen Master CPUParameters::dAvgCoreVoltage", Group::kVoltages, Unit::kVolts},
     &CPUParameters::dAvgCoreVoltage},
    {{"cpu.voltage.peak_core_v", "Peak Core Voltage", "AMD CPU peak core voltage for the sample period",
      "AMD Ryzen Master CPUParameters::dPeakCoreVoltage", Group::kVoltages, Unit::kVolts},
     &CPUParameters::dPeakCoreVoltage},
    {{"cpu.soc.voltage_v", "SoC Voltage", "AMD CPU SoC voltage", "AMD Ryzen Master CPUParameters::dSocVoltage",
      Group::kVoltages, Unit::kVolts},
     &CPUParameters::dSocVoltage},
    {{"cpu.fabric.frequency_hz", "Fabric Clock", "AMD CPU fabric clock", "AMD Ryzen Master CPUParameters::fFCLKP0Freq",
      Group::kClocks, Unit::kHertz},
     &CPUParameters::fFCLKP0Freq,
     1e6},
};
// Bound to the first row by position, so package power has to stay first in kMetrics, or the
// placeholder would appear under another metric's id.
constexpr const MetricDefinition& kPackagePower = kMetrics[0].definition;

core::HardwareTelemetryExtras BuildRyzenMasterMetrics(const CPUParameters& parameters, std::string_view cpu_package_id,
                                                      const core::Provenance& provenance) {
  core::HardwareTelemetryExtras extras;
  for (const ParameterMetric& metric : kMetrics) {
    const double value = std::visit([&](auto field) -> double { return parameters.*field; }, metric.field);
    MakeTelemetryMetric(extras, cpu_package_id, metric.definition, value * metric.scale, provenance, kSource);
  }
  return extras;
}

// A package power without a value, which carries the reason to the place where the user looks for the number.
core::HardwareTelemetryExtras BuildRyzenMasterPlaceholder(const SensorStatus& reason, std::string_view cpu_package_id,
                                                          const core::Provenance& provenance) {
  // A copy, because the table is constant. The id stays that of the package power, and only the
  // source name gives way to the reason.
  MetricDefinition metric = kPackagePower;
  metric.sourceName = reason.text;
  core::HardwareTelemetryExtras extras;
  MakeTelemetryMetric(extras, cpu_package_id, metric, core::MakeMetricReadingWithStatus(reason.status, provenance),
                      kSource);
  return extras;
}

// The suffix is picked by the numeric value of the driver state, so the rows must keep the enum's
// order: kStopped is 2 and selects "installed but not running". kUnknown adds nothing to the
// sentence.
SensorStatus DescribeFailedElevatedInit(RyzenMasterDriver driver) {
  constexpr const char* kByDriverState[] = {
      "",
      "; its driver AMDRyzenMasterDriverV32 could not be installed",
      "; its driver AMDRyzenMasterDriverV32 is installed but not running",
      "; its driver AMDRyzenMasterDriverV32 is running but refused the connection",
  };
  const std::string text = "AMD Ryzen Master Monitoring SDK could not be initialized while running as administrator";
  return {ReadingStatus::kFailed, text + kByDriverState[static_cast<std::size_t>(driver)]};
}

}  // namespace

SensorStatus DescribeRyzenMasterState(const RyzenMasterStatus& status) {
  constexpr struct {
    ReadingStatus status;
    const char* text;
  } kByState[] = {
      {ReadingStatus::kPending, "AMD Ryzen Master Monitoring SDK has not been tried yet"},
      {ReadingStatus::kNotApplicable, "AMD Ryzen Master Monitoring SDK applies to AMD processors only"},
      {ReadingStatus::kNotApplicable,
       "AMD Ryzen Master Monitoring SDK readings are published for single-package machines only"},
      {ReadingStatus::kUnsupported,
       "Ryzen temperature and power need a free add-on from AMD; see " ZORV_RYZEN_MASTER_HELP_ADDRESS},
      {ReadingStatus::kUnsupported,
       "AMD Ryzen Master Monitoring SDK is installed but its Platform.dll could not be loaded"},
      {ReadingStatus::kUnsupported,
       "AMD Ryzen Master Monitoring SDK is installed but its Platform.dll has no GetPlatform entry point"},
      {ReadingStatus::kAccessDenied,
       "AMD's Ryzen Master Monitoring SDK is installed; run ZORV as administrator to read it"},
      {ReadingStatus::kUnsupported, "AMD Ryzen Master Monitoring SDK initialized but reports no supported processor"},
      {ReadingStatus::kUnsupported,
       "AMD Ryzen Master Monitoring SDK does not support reading this processor's parameters"},
      {ReadingStatus::kFailed, "AMD Ryzen Master Monitoring SDK failed to read the processor's parameters"},
      {ReadingStatus::kValue, "CPU package temperature and power from the AMD Ryzen Master Monitoring SDK"},
  };
  // kReading is the last state with the value 10, so exactly 11 rows are required and a missing
  // one stops the build. Only the number is checked; the rows must be kept in the enum's order by
  // hand.
  static_assert(std::size(kByState) == static_cast<std::size_t>(RyzenMasterState::kReading) + 1);
  // The table's row for kInitFailed advises running as administrator, which is no help to a
  // process that already does, so there the driver's state explains the failure instead.
  if (status.state == RyzenMasterState::kInitFailed && status.elevated)
    return DescribeFailedElevatedInit(status.driver);
  const auto& row = kByState[static_cast<std::size_t>(status.state)];
  return {row.status, row.text};
}

void InitializeRyzenMasterSdkAtStartup() try {
  if (!IsAuthenticAmd()) return;
  detail::TelemetryWorker<std::monostate> worker;
  // The job holds its own reference to the SDK object, which therefore outlives this function if
  // the wait below gives up while the call is still running.
  worker.Submit([sdk = GetRyzenMasterSdk()] {
    sdk->InitializeRyzenMasterSdk(0);
    return std::monostate{};
  });
  // The result is not looked at, because the outcome is kept in the SDK object, where a telemetry
  // state constructed later picks it up through Status().
  worker.TakeCompleted(kStartupPatience);
} catch (const std::exception&) {
  // The first sampling pass tries again.
}

// On other processors the state is kNotAmd from the start and stays so, since Collect then returns
// before anything could change it.
AmdRyzenMasterTelemetryState::AmdRyzenMasterTelemetryState(std::shared_ptr<RyzenMasterSdk> sdk)
    : sdk_(std::move(sdk)), status_(IsAuthenticAmd() ? sdk_->Status() : RyzenMasterStatus{RyzenMasterState::kNotAmd}) {}

core::HardwareTelemetryExtras AmdRyzenMasterTelemetryState::Collect(const core::SampleRequest& request,
                                                                    std::int64_t now_ns,
                                                                    std::string_view cpu_package_id) {
  if (status_.state == RyzenMasterState::kNotAmd) return {};
  several_packages_ = cpu_package_id.empty();
  if (several_packages_) {
    // Drops values gathered while there was a single package. status_ is left alone, and Status()
    // reports this case from the flag.
    output_ = {};
  } else if (IsPeriodOver(read_ns_, now_ns, kReadPeriodNs)) {
    // Stamped before the read, so that a slow or failed one uses up its period too and the SDK is
    // not asked again in the very next pass.
    read_ns_ = now_ns;
    ReadRyzenMasterTelemetry({kSource.id, request.sequence, now_ns, kReadPeriodNs, core::ProvenanceFlag::kPrimary},
                             cpu_package_id);
  }
  return output_;
}

void AmdRyzenMasterTelemetryState::ReadRyzenMasterTelemetry(const core::Provenance& provenance,
                                                            std::string_view cpu_package_id) {
  const std::optional<StampedRead> answer = ReadWithinPatience(provenance);
  if (answer) {
    // Without an answer, kReading would claim values that never came, so it turns into
    // kReadFailed. Another state, such as kNotInstalled, still explains why there are none and is
    // kept.
    status_ = answer->read.status;
  } else if (status_.state == RyzenMasterState::kReading) {
    status_ = {RyzenMasterState::kReadFailed};
  }

  // The state can be kReading here only if it came from an answer in this call, which is what
  // makes it valid to dereference answer below.
  if (status_.state == RyzenMasterState::kReading) {
    core::HardwareTelemetryExtras read =
        BuildRyzenMasterMetrics(answer->read.parameters, cpu_package_id, answer->provenance);
    // A read that yields no samples still becomes the output, but it neither replaces the last
    // good values nor is logged as a success.
    if (!read.samples.empty()) {
      AppendTelemetryLogLine(kAmdTelemetryLog,
                             core::Printf("GetCPUParameters succeeded; PPT=%f", answer->read.parameters.fPPTValue));
      last_good_ = read;
    }
    // Only the copy on show is marked stale when the answer came late; last_good_ keeps the values
    // as they were read.
    output_ = answer->late ? CopyTelemetryAsStale(read) : std::move(read);
    return;
  }
  // An unsupported processor will not deliver these values again, so the old ones are dropped and
  // the placeholder tells why. After other failures they stay: if one read gave 88 W and the next
  // times out, 88 W is shown as stale.
  if (status_.state == RyzenMasterState::kUnsupported) last_good_.reset();
  output_ = last_good_ ? CopyTelemetryAsStale(*last_good_)
                       : BuildRyzenMasterPlaceholder(DescribeRyzenMasterState(status_), cpu_package_id, provenance);
}

// A healthy SDK answers within this pass. A slow one's answer is taken in the next pass, a second old, and one that
// hangs is waited for once.
std::optional<AmdRyzenMasterTelemetryState::StampedRead> AmdRyzenMasterTelemetryState::ReadWithinPatience(
    const core::Provenance& provenance) try {
  // Collected before the new job is submitted, to keep an earlier pass's answer apart from the one
  // asked for now. The value_or folds "nothing has finished" and "finished without a read" into
  // one empty result.
  std::optional<StampedRead> late = worker_.TakeCompleted().value_or(std::nullopt);
  // Everything is captured by value, since the job may outlast this pass. An answer that takes 400
  // ms misses the 250 ms wait and is taken by the next read, still with the provenance of the pass
  // that asked for it.
  if (worker_.Submit([sdk = sdk_, provenance] { return StampedRead{sdk->Read(provenance.timeNs), provenance}; })) {
    if (const auto prompt = worker_.TakeCompleted(kReadPatience)) return *prompt;
  }
  if (late) late->late = true;
  return late;
} catch (const std::exception&) {
  // Counts as no answer, so the caller falls back to stale values or the placeholder and sampling
  // goes on.
  return std::nullopt;
}

core::CapabilityEntry AmdRyzenMasterTelemetryState::Status() const {
  return DescribeRyzenMasterState(several_packages_ ? RyzenMasterStatus{RyzenMasterState::kSeveralPackages} : status_)
      .AsCapability();
}

// status_ is kept as well, so Status() goes on giving its last answer until another read changes
// it.
void AmdRyzenMasterTelemetryState::Reset() {
  worker_.Reset();
  read_ns_.reset();
  output_ = {};
}

}  // namespace zorv::providers
