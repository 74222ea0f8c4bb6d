/*
 * Turns raw ADLX samples into readings with a status and a source, and decides when to ask for new
 * ones. TakeAdlxEnrichment collects a finished read from the mailbox, launches another when the
 * held one is a second old, and returns what it holds without waiting. The background thread does
 * both the library read and the conversion, so the sampling thread only copies a finished result.
 */
#include "providers/windows/hardware/gpu/adlx_enrichment.h"

#include "core/model/clock.h"
#include "providers/windows/hardware/telemetry_metric.h"

namespace zorv::providers {
namespace {

constexpr std::int64_t kReadPeriodNs = core::kNsPerSecond;

template <typename T>
core::AbsentReading Unusable(const AdlxValue<T>& raw, const core::Provenance& provenance) {
  // A supported metric without a usable value has failed; one the GPU does not offer is
  // unsupported. Values rejected by the callers, such as a negative clock, count as failed too.
  return {raw.supported ? core::ReadingStatus::kFailed : core::ReadingStatus::kUnsupported, provenance};
}

core::UnsignedReading MakeAdlxClockReading(const AdlxValue<std::int32_t>& megahertz,
                                           const core::Provenance& provenance) {
  if (!megahertz.value || *megahertz.value < 0) return Unusable(megahertz, provenance);
  // The unsigned 64-bit factor keeps the product from overflowing: 2500 MHz gives 2,500,000,000,
  // more than a 32-bit int holds. A negative clock would wrap to a huge number here, which is why
  // it is turned away first.
  return core::MakeMetricReadingFromUnsigned(*megahertz.value * 1'000'000ULL, provenance);
}

core::MetricReading MakeAdlxTemperatureReading(const AdlxValue<double>& celsius, const core::Provenance& provenance) {
  if (!celsius.value || !IsPlausibleTemperature(*celsius.value)) return Unusable(celsius, provenance);
  return core::MakeMetricReadingFromDouble(*celsius.value, provenance);
}

core::MetricReading MakeAdlxPowerReading(const AdlxValue<double>& watts, const core::Provenance& provenance) {
  if (!watts.value || *watts.value < 0) return Unusable(watts, provenance);
  return core::MakeMetricReadingFromDouble(*watts.value, provenance);
}

const char* PowerSourceName(const AdlxGpuSample& sample) {
  // Must follow the same choice as the power value in BuildAmdGpuEnrichmentResult, or the label
  // would name the wrong source.
  if (sample.totalBoardPowerW.supported) return "ADLX GPUTotalBoardPower";
  return sample.gpuPowerW.supported ? "ADLX GPUPower" : "";
}

}  // namespace

AmdGpuEnrichmentResult BuildAmdGpuEnrichmentResult(const AdlxReadOutcome& outcome, const core::Provenance& provenance) {
  AmdGpuEnrichmentResult result;
  if (outcome.stage != AdlxReadStage::kReady) return result;
  for (const AdlxGpuSample& sample : outcome.samples) {
    // Chosen by support, not by value: if board power is supported but refused, the power reading
    // is failed, even when GPU power gave 180 W. So the source does not change from one read to
    // the next because of a single refusal.
    const auto& watts = sample.totalBoardPowerW.supported ? sample.totalBoardPowerW : sample.gpuPowerW;
    result.gpus.push_back({
        .pnpString = sample.pnpString,
        .name = sample.name,
        .integrated = sample.integrated,
        .uniqueId = sample.uniqueId,
        .graphicsClock = MakeAdlxClockReading(sample.clockMhz, provenance),
        .memoryClock = MakeAdlxClockReading(sample.vramClockMhz, provenance),
        .power = MakeAdlxPowerReading(watts, provenance),
        .temperature = MakeAdlxTemperatureReading(sample.temperatureC, provenance),
        .hotspotTemperature = MakeAdlxTemperatureReading(sample.hotspotTemperatureC, provenance),
        .powerSource = PowerSourceName(sample),
    });
  }
  return result;
}

AmdGpuEnrichmentResult AdlxEnrichmentState::TakeAdlxEnrichment(const core::SampleRequest& request, std::int64_t now_ns,
                                                               bool amd_gpu_present) {
  if (!amd_gpu_present) return {};
  // Taken before the age test, so that a read that has just finished counts as the held one.
  if (auto finished = mailbox_->TakeResult()) held_ = std::move(finished);
  // A read started at 5.0 s is still held at 5.9 s, and at 6.0 s another is due. A clock that is
  // behind the start time also makes one due, as the age would otherwise be negative.
  if (!held_ || now_ns < held_->startedAtNs || now_ns - held_->startedAtNs >= kReadPeriodNs) {
    core::Provenance provenance = core::MakeProvenance("windows.gpu.adlx", request, now_ns);
    provenance.windowNs = kReadPeriodNs;
    // Captures the client by shared pointer and nothing of this object, so a read still running
    // may outlast the state that launched it.
    LaunchBackgroundRead(mailbox_, now_ns, [client = client_, provenance] {
      // The age counts from the launch, not from the end of the read, because the provenance is
      // made beforehand.
      return FinishedRead{BuildAmdGpuEnrichmentResult(client->Read(), provenance), provenance.timeNs};
    });
  }
  return held_ ? held_->result : AmdGpuEnrichmentResult{};
}

}  // namespace zorv::providers
