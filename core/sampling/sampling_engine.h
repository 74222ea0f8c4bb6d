// The program's one sampling thread: at each tick of the cadence it collects a snapshot, repairs it, checks it and
// publishes it. The source and both callbacks run on that thread; the methods may be called from any.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

#include "core/sampling/exited_process_tracker.h"
#include "core/sampling/platform_services.h"
#include "core/sampling/sampling_health.h"
#include "core/sampling/update_speed.h"

namespace zorv::core {

// The first tick of the cadence that a pass leaves open. Ticks that it overran are skipped, not caught up.
constexpr std::int64_t NextCadenceTick(std::int64_t start_ns, std::int64_t end_ns, std::int64_t interval_ns) {
  const std::int64_t duration_ns = end_ns - start_ns;
  return start_ns + interval_ns * (duration_ns > interval_ns ? duration_ns / interval_ns + 1 : 1);
}

class SamplingEngine {
 public:
  // Neither may throw.
  using PublishCallback = std::function<void(SharedSnapshot)>;
  using HealthCallback = std::function<void(const SamplingHealth&)>;  // after a drop or a repair

  SamplingEngine(ISnapshotSource& source, PublishCallback publish, UpdateSpeed speed, HealthCallback on_health = {});
  ~SamplingEngine();

  // Takes the first sample at once, unless paused. Does nothing while there is a thread.
  void Start();
  // Asks the thread to end. On return no callback is running and none will start.
  void DisablePublication();
  // Waits for the thread to end, so DisablePublication comes first. Does nothing on the sampling thread itself.
  void Stop();

  // One sample now, even while paused.
  void RequestRefreshNow();
  // A pass that is under way is discarded, and the next one starts at once.
  void SetCadence(UpdateSpeed speed);

 private:
  struct Pass {
    SampleRequest request;
    std::int64_t startNs = 0;
    std::uint64_t cadenceGeneration = 0;
    bool whilePaused = false;
  };

  struct Outcome {
    std::shared_ptr<SystemSnapshot> snapshot;  // coherent; null when there is nothing to publish
    DropReason drop = DropReason::kNone;
    const char* dropReasonText = "";
    bool repaired = false;
  };

  void Run(const std::stop_token& stop);
  std::optional<Pass> AwaitPass(const std::stop_token& stop, std::int64_t deadline_ns);
  Pass BeginPass(const std::stop_token& stop);
  Outcome TakeSample(const SampleRequest& request);
  Outcome Vet(const std::shared_ptr<SystemSnapshot>& snapshot);
  static Outcome DropUncollected(const SampleRequest& request, const char* reason_text);
  std::int64_t NextDeadline(const Pass& pass);
  bool Account(const Outcome& outcome);
  void Deliver(const Pass& pass, SharedSnapshot snapshot, bool health_changed);

  ISnapshotSource& source_;
  const PublishCallback publish_;
  const HealthCallback on_health_;

  // The sampling thread's own.
  SamplingHealth health_;
  ExitedProcessTracker exited_;
  std::uint64_t sequence_ = 0;
  std::int64_t previous_start_ns_ = 0;

  // Held while a callback runs, and taken before mutex_. Recursive, so that a callback may disable publication.
  std::recursive_mutex publication_mutex_;

  std::mutex mutex_;  // guards all below
  std::condition_variable_any changed_;
  UpdateSpeed speed_;
  std::uint64_t cadence_generation_ = 0;
  bool wake_requested_ = false;  // sample now, without waiting for the cadence
  bool discontinuity_pending_ = true;
  std::stop_source stop_source_;  // publication is enabled until this is stopped
  std::thread thread_;
  std::thread::id thread_id_;  // outlasts thread_ while Stop is joining it
};

}  // namespace zorv::core
