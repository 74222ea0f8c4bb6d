#include "core/sampling/sampling_engine.h"

#include <chrono>
#include <utility>

#include "core/model/clock.h"
#include "core/sampling/snapshot_coherence.h"
#include "core/sampling/snapshot_repair.h"

namespace zorv::core {

SamplingEngine::SamplingEngine(ISnapshotSource& source, PublishCallback publish, UpdateSpeed speed,
                               HealthCallback on_health)
    : source_(source), publish_(std::move(publish)), on_health_(std::move(on_health)), speed_(speed) {}

SamplingEngine::~SamplingEngine() {
  DisablePublication();
  Stop();
}

void SamplingEngine::Start() {
  const std::scoped_lock lock(mutex_);
  if (thread_id_ != std::thread::id()) return;
  stop_source_ = {};
  wake_requested_ = speed_ != UpdateSpeed::kPaused;
  discontinuity_pending_ = true;
  thread_ = std::thread([this, stop = stop_source_.get_token()] { Run(stop); });
  thread_id_ = thread_.get_id();
}

void SamplingEngine::DisablePublication() {
  const std::scoped_lock publication(publication_mutex_);
  const std::scoped_lock lock(mutex_);
  stop_source_.request_stop();
}

void SamplingEngine::Stop() {
  std::unique_lock lock(mutex_);
  if (thread_id_ == std::this_thread::get_id()) return;
  // Another Stop may be joining.
  changed_.wait(lock, [this] { return thread_.joinable() || thread_id_ == std::thread::id(); });
  if (!thread_.joinable()) return;

  std::thread thread = std::move(thread_);
  lock.unlock();
  thread.join();
  lock.lock();
  thread_id_ = {};
  changed_.notify_all();
}

void SamplingEngine::RequestRefreshNow() {
  const std::scoped_lock lock(mutex_);
  wake_requested_ = true;
  changed_.notify_all();
}

void SamplingEngine::SetCadence(UpdateSpeed speed) {
  const std::scoped_lock lock(mutex_);
  if (speed == speed_) return;
  // Rates must not be taken across a pause.
  if (speed == UpdateSpeed::kPaused || speed_ == UpdateSpeed::kPaused) discontinuity_pending_ = true;
  speed_ = speed;
  ++cadence_generation_;
  wake_requested_ = speed != UpdateSpeed::kPaused;
  changed_.notify_all();
}

void SamplingEngine::Run(const std::stop_token& stop) {
  std::int64_t deadline_ns = SteadyNowNs();
  while (const std::optional<Pass> pass = AwaitPass(stop, deadline_ns)) {
    Outcome outcome = TakeSample(pass->request);
    // A late pass is reported before what became of its snapshot.
    deadline_ns = NextDeadline(*pass);
    const bool health_changed = Account(outcome);
    Deliver(*pass, std::move(outcome.snapshot), health_changed);
  }
}

std::optional<SamplingEngine::Pass> SamplingEngine::AwaitPass(const std::stop_token& stop, std::int64_t deadline_ns) {
  const std::chrono::steady_clock::time_point deadline{std::chrono::nanoseconds(deadline_ns)};
  std::unique_lock lock(mutex_);
  while (!stop.stop_requested()) {
    const bool paused = speed_ == UpdateSpeed::kPaused;
    if (wake_requested_ || (!paused && SteadyNowNs() >= deadline_ns)) return BeginPass(stop);
    // Leaving the pause requests a wake, and entering it is seen at the deadline at the latest.
    const auto woken = [this] { return wake_requested_; };
    if (paused) {
      changed_.wait(lock, stop, woken);
    } else {
      changed_.wait_until(lock, stop, deadline, woken);
    }
  }
  return std::nullopt;
}

// With mutex_ held.
SamplingEngine::Pass SamplingEngine::BeginPass(const std::stop_token& stop) {
  wake_requested_ = false;
  const bool paused = speed_ == UpdateSpeed::kPaused;
  const bool discontinuity = std::exchange(discontinuity_pending_, false);
  const std::int64_t interval_ns = CadenceInterval(paused ? UpdateSpeed::kNormal : speed_);
  const std::int64_t start_ns = SteadyNowNs();
  const std::int64_t since_previous_ns = start_ns - std::exchange(previous_start_ns_, start_ns);
  return {.request = {.sequence = ++sequence_,
                      .intervalNs = interval_ns,
                      .elapsedNs = discontinuity || since_previous_ns <= 0 ? interval_ns : since_previous_ns,
                      .discontinuity = discontinuity,
                      .stopToken = stop},
          .startNs = start_ns,
          .cadenceGeneration = cadence_generation_,
          .whilePaused = paused};
}

SamplingEngine::Outcome SamplingEngine::TakeSample(const SampleRequest& request) {
  std::shared_ptr<SystemSnapshot> snapshot;
  try {
    if (request.discontinuity) source_.ResetSamplingState();
    snapshot = source_.Collect(request);
  } catch (...) {
    return DropUncollected(request, "provider Collect() threw");
  }
  return snapshot ? Vet(snapshot) : DropUncollected(request, "provider returned no snapshot");
}

SamplingEngine::Outcome SamplingEngine::Vet(const std::shared_ptr<SystemSnapshot>& snapshot) {
  const SnapshotRepairCounts repairs = RepairSnapshot(*snapshot);
  const bool repaired = repairs != SnapshotRepairCounts{};
  if (repaired) RecordSnapshotRepair(health_, repairs);
  AppendSamplingEngineStatus(*snapshot, health_, repairs);

  if (!IsSnapshotCoherent(*snapshot)) {
    return {.drop = DropReason::kIncoherentSnapshot,
            .dropReasonText = "snapshot failed the coherence check",
            .repaired = repaired};
  }
  exited_.TrackExitedProcesses(snapshot);
  return {.snapshot = snapshot, .repaired = repaired};
}

SamplingEngine::Outcome SamplingEngine::DropUncollected(const SampleRequest& request, const char* reason_text) {
  // A pass that was told to stop has not failed.
  if (request.stopToken.stop_requested()) return {};
  return {.drop = DropReason::kCollectFailure, .dropReasonText = reason_text};
}

std::int64_t SamplingEngine::NextDeadline(const Pass& pass) {
  const std::int64_t end_ns = SteadyNowNs();
  if (!pass.whilePaused && end_ns - pass.startNs > pass.request.intervalNs) RecordCadenceOverrun(health_);
  return NextCadenceTick(pass.startNs, end_ns, pass.request.intervalNs);
}

// Whether the health callback has news.
bool SamplingEngine::Account(const Outcome& outcome) {
  if (outcome.drop != DropReason::kNone) {
    RecordSnapshotDrop(health_, outcome.drop, outcome.dropReasonText);
    return true;
  }
  if (outcome.snapshot) {
    health_.consecutiveDrops = 0;
    health_.lastDropReason = DropReason::kNone;
  }
  return outcome.repaired;
}

void SamplingEngine::Deliver(const Pass& pass, SharedSnapshot snapshot, bool health_changed) {
  const std::stop_token& stop = pass.request.stopToken;
  const std::scoped_lock publication(publication_mutex_);
  if (health_changed && on_health_ && !stop.stop_requested()) on_health_(health_);

  std::unique_lock lock(mutex_);
  const bool same_cadence = cadence_generation_ == pass.cadenceGeneration;
  lock.unlock();
  if (snapshot && same_cadence && !stop.stop_requested()) publish_(std::move(snapshot));
}

}  // namespace zorv::core
