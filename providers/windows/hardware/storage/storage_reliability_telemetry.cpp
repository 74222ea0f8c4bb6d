/*
 * Holds the last reliability read and hands a new one to the worker when the period is over.
 * Collect first takes in a finished read, then decides whether to submit another, and returns
 * held_ either way, so a read shows up no earlier than the pass after its submission. An
 * incomplete read shortens the wait from 30 seconds to 5.
 */
#include "providers/windows/hardware/storage/storage_reliability_telemetry.h"

#include <exception>
#include <utility>

#include "providers/windows/hardware/period.h"
#include "providers/windows/hardware/telemetry_metric.h"

namespace zorv::providers {
namespace {

constexpr std::int64_t kRetryPeriodNs = 5 * core::kNsPerSecond;

}  // namespace

WindowsStorageReliabilityTelemetryState::WindowsStorageReliabilityTelemetryState(Reader read)
    : read_(std::move(read)) {}

// Every job carries a token of cancel_, so a read still under way sees Stopped() turn true.
WindowsStorageReliabilityTelemetryState::~WindowsStorageReliabilityTelemetryState() { cancel_.request_stop(); }

core::HardwareTelemetryExtras WindowsStorageReliabilityTelemetryState::Collect(const core::SystemSnapshot& snapshot,
                                                                               const core::SampleRequest& request,
                                                                               std::int64_t now_ns) {
  TakeFinishedRead();
  // The period counts from the submission, not from the end of the read. The finished read is
  // taken first because it decides which period applies.
  if (IsPeriodOver(submitted_ns_, now_ns, last_read_incomplete_ ? kRetryPeriodNs : kReliabilityPeriodNs)) {
    held_ = CopyTelemetryAsStale(std::move(held_));
    if (!request.stopToken.stop_requested()) SubmitRead(snapshot, request, now_ns);
  }
  return held_;
}

void WindowsStorageReliabilityTelemetryState::TakeFinishedRead() {
  auto run = worker_.TakeCompleted();
  if (!run) return;
  // A run that ended without a result counts as incomplete, so the shorter period applies to it
  // too.
  ReliabilityRead read = std::move(*run).value_or(ReliabilityRead{.incomplete = true});
  last_read_incomplete_ = read.incomplete;
  // Old values that are whole say more than a part of the new.
  held_ = read.incomplete && !held_.samples.empty() ? CopyTelemetryAsStale(std::move(held_)) : std::move(read.extras);
}

void WindowsStorageReliabilityTelemetryState::SubmitRead(const core::SystemSnapshot& snapshot,
                                                         const core::SampleRequest& request, std::int64_t now_ns) try {
  ReliabilityJob job{.request = request, .passTimeNs = now_ns, .cancel = cancel_.get_token()};
  for (const core::DeviceSnapshot& device : snapshot.devices) {
    if (device.series.kind == core::DeviceKind::kStorage) job.volumes.push_back({device.series, device.name});
  }
  // The lambda owns copies of the reader and the job, since it can outlive this object. The time
  // is noted only when the worker accepts, so a refusal does not start a new period.
  if (worker_.Submit([read = read_, job = std::move(job)] { return read(job); })) submitted_ns_ = now_ns;
} catch (const std::exception&) {
  last_read_incomplete_ = true;
}

void WindowsStorageReliabilityTelemetryState::Reset() {
  worker_.Reset();
  held_ = {};
  submitted_ns_.reset();
  last_read_incomplete_ = false;
}

}  // namespace zorv::providers
