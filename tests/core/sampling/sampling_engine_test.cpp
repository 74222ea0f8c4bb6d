/*
 * Drives a SamplingEngine against a snapshot source that the test controls step by step. The
 * fixture is that source: when the engine calls Collect, the request goes into one Channel and the
 * call waits on another for the test's Reply. Published snapshots and health reports come back
 * through two more channels. A test therefore waits for a request, answers it and then takes the
 * outcome, with no need to guess how far the engine's thread has got.
 */
#include "core/sampling/sampling_engine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <stdexcept>

namespace zorv::core {
namespace {

using namespace std::chrono_literals;

// Hands values from one thread to another.
template <typename T>
class Channel {
 public:
  void Put(T value) {
    const std::scoped_lock lock(mutex_);
    values_.push_back(std::move(value));
    filled_.notify_all();
  }

  // Gives nullopt when the patience runs out or a stop is requested while the queue is empty. A
  // value that is already queued is returned even after a stop request. The default token can
  // never be stopped.
  std::optional<T> TryTake(std::chrono::milliseconds patience, const std::stop_token& stop = {}) {
    std::unique_lock lock(mutex_);
    if (!filled_.wait_for(lock, stop, patience, [this] { return !values_.empty(); })) return std::nullopt;
    T value = std::move(values_.front());
    values_.pop_front();
    return value;
  }

  // Throws when nothing arrives in 30 seconds, so a stuck engine fails the test instead of
  // blocking it forever.
  T Take() { return TryTake(30s).value(); }
  bool StaysEmpty() { return !TryTake(60ms); }

 private:
  std::mutex mutex_;
  std::condition_variable_any filled_;
  std::deque<T> values_;
};

// Selects how Collect ends. kRepairable sets a percentage of 130, which repair can clamp;
// kIncoherent and kNullList break the snapshot in ways that get it dropped; kNothing returns null
// and kThrow throws.
enum class Reply { kSound, kRepairable, kIncoherent, kNullList, kNothing, kThrow };

// Each pass announces itself and then stalls until the test replies, or the engine is told to stop.
class SamplingEngineTest : public testing::Test, ISnapshotSource {
 protected:
  void Start(UpdateSpeed speed, SamplingEngine::PublishCallback publish = {}) {
    if (!publish) publish = [this](SharedSnapshot snapshot) { published_.Put(std::move(snapshot)); };
    // ISnapshotSource is a private base, so the conversion has to be made here inside the class;
    // emplace could not make it.
    engine_.emplace(static_cast<ISnapshotSource&>(*this), std::move(publish), speed,
                    [this](const SamplingHealth& health) { health_.Put(health); });
    engine_->Start();
  }

  // Waits for the request first, so the reply is given to a pass that has already begun.
  SampleRequest Answer(Reply reply) {
    SampleRequest request = requests_.Take();
    replies_.Put(reply);
    return request;
  }

  SampleRequest Refresh(Reply reply) {
    engine_->RequestRefreshNow();
    return Answer(reply);
  }

  // The engine's thread calls into this fixture and its channels, so the engine has to go before
  // they do.
  void TearDown() override { engine_.reset(); }

  Channel<SampleRequest> requests_;
  Channel<Reply> replies_;
  Channel<SharedSnapshot> published_;
  Channel<SamplingHealth> health_;
  std::atomic<int> resets_ = 0;
  std::optional<SamplingEngine> engine_;

 private:
  std::shared_ptr<SystemSnapshot> Collect(const SampleRequest& request) override {
    requests_.Put(request);
    // A stop request ends the wait with kRepairable. The stopped pass thus still returns a
    // snapshot, and one that needs repair, so a wrongly published result or health report would
    // show up in the channels.
    const Reply reply = replies_.TryTake(1h, request.stopToken).value_or(Reply::kRepairable);
    if (reply == Reply::kThrow) throw std::runtime_error("broken source");
    if (reply == Reply::kNothing) return nullptr;
    auto snapshot = MakeSystemSnapshot();
    snapshot->sequence = request.sequence;
    snapshot->steadyTimeNs = SteadyNowNs();
    // The key changes with the sequence, so the process of one pass counts as exited in the next.
    snapshot->processes.push_back({.key = {8, request.sequence}});
    if (reply == Reply::kRepairable) snapshot->cpuBusyPct = MakeReading(130.0, {});
    if (reply == Reply::kIncoherent) snapshot->osName.status = ReadingStatus::kValue;
    if (reply == Reply::kNullList) snapshot->services = nullptr;
    return snapshot;
  }

  void ResetSamplingState() override { ++resets_; }
};

TEST_F(SamplingEngineTest, SamplesAtOnceAndThenAtTheCadence) {
  const std::int64_t interval = CadenceInterval(UpdateSpeed::kHigh);
  Start(UpdateSpeed::kHigh);
  const SampleRequest first = Answer(Reply::kSound), second = Answer(Reply::kSound);
  // With no earlier pass to measure from, the first one reports the cadence interval as its
  // elapsed time and is marked as a discontinuity, which goes with one reset of the source.
  EXPECT_EQ(std::tuple(first.sequence, first.intervalNs, first.elapsedNs, first.discontinuity),
            std::tuple(1u, interval, interval, true));
  EXPECT_EQ(std::tuple(second.sequence, second.discontinuity), std::tuple(2u, false));
  EXPECT_GE(second.elapsedNs, interval);
  EXPECT_EQ(resets_, 1);
  EXPECT_EQ(published_.Take()->providerStatus.at(0).state, ProviderState::kHealthy);
  EXPECT_EQ(published_.Take()->exitedProcesses.size(), 1u);
  EXPECT_TRUE(health_.StaysEmpty());
}

TEST_F(SamplingEngineTest, PausedTakesOnlyWhatIsAskedForAndResumesAfresh) {
  Start(UpdateSpeed::kPaused);
  EXPECT_TRUE(requests_.StaysEmpty());
  // Paused has no cadence of its own, so a requested pass is given one second as its interval.
  EXPECT_EQ(Refresh(Reply::kSound).intervalNs, kNsPerSecond);
  EXPECT_EQ(published_.Take()->sequence, 1u);
  EXPECT_TRUE(requests_.StaysEmpty());

  engine_->SetCadence(UpdateSpeed::kSlow);
  const SampleRequest resumed = Answer(Reply::kSound);
  EXPECT_TRUE(resumed.discontinuity);
  // The time spent paused is not counted: the first pass after it reports the nominal two seconds
  // of kSlow.
  EXPECT_EQ(resumed.elapsedNs, 2 * kNsPerSecond);
  EXPECT_EQ(resets_, 2);
}

TEST_F(SamplingEngineTest, AChangeOfCadenceDiscardsThePassUnderWay) {
  Start(UpdateSpeed::kSlow);
  requests_.Take();
  // Pass 1 is still inside Collect when the speed changes. Its result is dropped, so the first
  // snapshot published is number 2. Setting the same speed again during pass 2 must not discard
  // that one too.
  engine_->SetCadence(UpdateSpeed::kMedium);
  replies_.Put(Reply::kSound);

  const SampleRequest next = requests_.Take();
  EXPECT_EQ(next.intervalNs, CadenceInterval(UpdateSpeed::kMedium));
  EXPECT_FALSE(next.discontinuity);
  engine_->SetCadence(UpdateSpeed::kMedium);  // no change
  replies_.Put(Reply::kSound);
  EXPECT_EQ(published_.Take()->sequence, 2u);
}

TEST_F(SamplingEngineTest, SurvivesABadSourceAndSaysSoInTheNextSnapshot) {
  Start(UpdateSpeed::kPaused);
  std::uint64_t drops = 0;
  for (const auto& [reply, reason] : {std::pair(Reply::kThrow, DropReason::kCollectFailure),
                                      {Reply::kNothing, DropReason::kCollectFailure},
                                      {Reply::kIncoherent, DropReason::kIncoherentSnapshot},
                                      {Reply::kNullList, DropReason::kIncoherentSnapshot}}) {
    Refresh(reply);
    const SamplingHealth health = health_.Take();
    EXPECT_EQ(health.lastDropReason, reason);
    EXPECT_EQ(health.consecutiveDrops, ++drops);
  }

  // A repaired pass is published and ends the run of drops, so the health report shows 0, while
  // the snapshot's own status row still tells of the 4 drops that preceded it.
  Refresh(Reply::kRepairable);
  EXPECT_EQ(health_.Take().consecutiveDrops, 0u);
  const SharedSnapshot snapshot = published_.Take();
  EXPECT_EQ(snapshot->cpuBusyPct.value, 100);
  const ProviderStatusRow& row = snapshot->providerStatus.at(0);
  EXPECT_EQ(std::tuple(row.providerId, row.state, row.consecutiveFailures, row.droppedEvents),
            std::tuple("sampling-engine", ProviderState::kDegraded, 4u, 4u));
}

TEST_F(SamplingEngineTest, AStalledPassCountsAsAnOverrunAndSkipsTheTicksItMissed) {
  // Ticks fall at 100, 600, 1100 and 1600, so at 1400 the next is 1600. At exactly 600 the tick of
  // 600 is still taken.
  EXPECT_EQ(NextCadenceTick(100, 1400, 500), 1600);
  EXPECT_EQ(NextCadenceTick(100, 600, 500), 600);

  testing::internal::CaptureStderr();
  Start(UpdateSpeed::kHigh);
  requests_.Take();
  // The sleep has to outlast the kHigh interval, or there would be no overrun to count.
  std::this_thread::sleep_for(300ms);
  replies_.Put(Reply::kNothing);
  EXPECT_EQ(health_.Take().cadenceOverruns, 1u);
  // The lateness of a pass is told before what became of it.
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "zorv: sampling cadence overrun (collection exceeded cadence budget); 1 so far\n"
            "zorv: snapshot dropped (provider returned no snapshot); 1 so far\n");
  EXPECT_GE(requests_.Take().elapsedNs, 2 * CadenceInterval(UpdateSpeed::kHigh));
}

TEST_F(SamplingEngineTest, NothingArrivesFromAPassThatWasToldToStopAndTheEngineStartsAgain) {
  Start(UpdateSpeed::kSlow);
  requests_.Take();
  engine_->DisablePublication();
  // Two threads stop the engine at once and both calls must return. No reply was put, so only the
  // stop token can end the stalled pass.
  std::jthread other([this] { engine_->Stop(); });
  engine_->Stop();
  other.join();
  EXPECT_TRUE(published_.StaysEmpty());
  EXPECT_TRUE(health_.StaysEmpty());

  // The second Start must change nothing. Starting again also restores publication, and the
  // numbering goes on after the stopped pass 1.
  engine_->Start();
  engine_->Start();
  EXPECT_TRUE(Answer(Reply::kSound).discontinuity);
  EXPECT_EQ(published_.Take()->sequence, 2u);
}

TEST_F(SamplingEngineTest, DisablingWaitsForACallbackWhichMayItselfStopTheEngine) {
  std::atomic<bool> finished = false;
  Start(UpdateSpeed::kSlow, [&](SharedSnapshot snapshot) {
    published_.Put(std::move(snapshot));
    std::this_thread::sleep_for(60ms);
    // Both calls run inside the callback, so neither may wait for the callback to end; it would
    // wait for itself.
    engine_->DisablePublication();
    engine_->Stop();
    finished = true;
  });
  Answer(Reply::kSound);
  published_.Take();
  // The callback is still in its 60 ms sleep when this is called from the test's thread, so it has
  // to block until the callback has set finished.
  engine_->DisablePublication();
  EXPECT_TRUE(finished);
  engine_->Stop();
}

}  // namespace
}  // namespace zorv::core
