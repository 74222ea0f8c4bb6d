/*
 * Keeps the IPF work on a worker thread and lets the sampling thread see only its results. Start
 * launches the thread, which repeats a cycle of connecting, waiting for participants and polling,
 * and publishes each outcome under a mutex for Temperature to look up. Stop asks the thread to end
 * and detaches it if it takes too long; joint ownership of the IpfWorker keeps its memory valid in
 * that case.
 */
#include "providers/windows/hardware/processor/intel_ipf_client.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/environment.h"
#include "providers/windows/hardware/processor/intel_ipf_callbacks.h"
#include "providers/windows/hardware/processor/intel_ipf_session.h"
#include "providers/windows/hardware/processor/processor_vendor.h"
#include "providers/windows/hardware/telemetry_log.h"

namespace zorv::providers {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using enum IpfClientState;

constexpr auto kCyclePause = 1s;
constexpr auto kLongestBackOff = 10s;
constexpr auto kStopPatience = 1500ms;
// A library that hangs would otherwise leave its last temperatures looking current for ever.
constexpr auto kTemperatureLifetime = 5s;

// Participants trickle in after a connection; a list that has stopped growing counts as complete.
bool WaitForIpfParticipants(const IpfPause& pause) {
  constexpr int kMostLooks = 40, kStableLooksNeeded = 2;
  constexpr auto kLookPause = 50ms;
  std::size_t previous = 0;
  for (int look = 0, stable = 0; look < kMostLooks; ++look) {
    const std::size_t count = CountIpfAnnouncements();
    stable = count != 0 && count == previous ? stable + 1 : 0;
    if (stable == kStableLooksNeeded) break;
    previous = count;
    if (!pause(kLookPause)) return false;
  }
  return !AnnouncedIpfDomains().empty();
}

// Owned jointly by the client and the thread, which the client may have to leave behind inside the library.
class IpfWorker {
 public:
  explicit IpfWorker(IpfCycle cycle) : cycle_(std::move(cycle)) {}

  void WorkerLoop() {
    try {
      Serve();
      // A thread that returns from the library after the client gave up on it leaves the session
      // alone.
      if (!abandoned_) GetIpfSession().CloseIpfSession();
    } catch (...) {
      AppendTelemetryLogLine(kIntelIpfLog, "Intel Dynamic Tuning worker ended by an unexpected exception");
      state_ = kWorkerFailed;
    }
    const std::lock_guard lock(mutex_);
    // Reached after an exception as well, or StopAndWait would sit out its whole time limit for a
    // thread that is already done.
    finished_ = true;
    changed_.notify_all();
  }

  // False when the thread did not end in time.
  bool StopAndWait() {
    std::unique_lock lock(mutex_);
    stopping_ = true;
    changed_.notify_all();
    // The wait releases the mutex, which the worker needs in order to publish and to set
    // finished_.
    abandoned_ = !changed_.wait_for(lock, kStopPatience, [this] { return finished_; });
    return finished_;
  }

  IpfClientState State() const { return state_; }

  std::optional<std::uint32_t> Temperature(std::uint64_t participant_id, std::uint64_t domain_id) {
    const std::lock_guard lock(mutex_);
    const auto found = temperatures_.find({participant_id, domain_id});
    // The age is that of the whole poll, so all its temperatures expire together: those published
    // at 10 s are no longer given out after 15 s.
    if (found == temperatures_.end() || Clock::now() - polled_ > kTemperatureLifetime) return std::nullopt;
    return found->second;
  }

 private:
  void Serve() {
    std::chrono::seconds back_off{};
    const IpfPause pause = [this](std::chrono::milliseconds duration) { return Pause(duration); };
    do {
      Publish(cycle_(pause));
      // Repeated kNoSession results lengthen the pause by a second each time, 1 s, 2 s, 3 s and so
      // on up to 10 s. Any other state resets it, and the pause is then the usual second.
      back_off = state_ == kNoSession ? std::min(back_off + kCyclePause, kLongestBackOff) : 0s;
    } while (!IsFinalIpfState(state_) && Pause(std::max(back_off, kCyclePause)));
  }

  void Publish(IpfPoll poll) {
    const std::lock_guard lock(mutex_);
    // Replaced as a whole, so a domain missing from this poll loses its temperature at once.
    temperatures_ = std::move(poll.temperatures);
    polled_ = Clock::now();
    state_ = poll.state;
  }

  // False when it is time to stop.
  bool Pause(Clock::duration duration) {
    std::unique_lock lock(mutex_);
    // The predicate is checked before waiting, so a stop requested during the cycle is noticed
    // without delay.
    return !changed_.wait_for(lock, duration, [this] { return stopping_; });
  }

  const IpfCycle cycle_;
  std::atomic<IpfClientState> state_ = kNotTried;
  std::atomic<bool> abandoned_ = false;
  std::mutex mutex_;
  std::condition_variable changed_;
  IpfTemperatures temperatures_;
  Clock::time_point polled_;
  bool stopping_ = false;
  bool finished_ = false;
};

class RealIntelIpfClient final : public IntelIpfClient {
 public:
  explicit RealIntelIpfClient(IpfCycle cycle) : cycle_(std::move(cycle)) {}
  ~RealIntelIpfClient() override { Stop(); }

  IpfClientState Start() override {
    if (!IsGenuineIntel()) return kNotIntel;
    if (platform::IsEnvironmentSwitchOn(L"ZORV_DISABLE_INTEL_IPF")) {
      AppendTelemetryLogLine(kIntelIpfLog, "ZORV_DISABLE_INTEL_IPF=1; ipfcore.dll is not loaded");
      return kDisabled;
    }
    if (GetIpfSession().Faulted()) return kFaulted;
    // The thread stays joinable after its loop has ended, so a worker in a final state is not
    // started again and that state keeps being returned until Stop.
    if (thread_.joinable()) return worker_->State();
    // Always a new worker, because stopping_ and finished_ are never set back.
    worker_ = std::make_shared<IpfWorker>(cycle_);
    try {
      thread_ = std::thread(&IpfWorker::WorkerLoop, worker_);
    } catch (const std::system_error&) {
      // The next call tries again.
    }
    return kNotTried;
  }

  std::vector<IpfParticipantRecord> Participants() override {
    if (GetIpfSession().Faulted()) return {};
    return AnnouncedIpfDomains();
  }

  std::optional<std::uint32_t> Temperature(std::uint64_t participant_id, std::uint64_t domain_id) override {
    return worker_ ? worker_->Temperature(participant_id, domain_id) : std::nullopt;
  }

  // The worker closes the session on its way out, so that the time limit covers those calls too.
  void Stop() override {
    // Lets the destructor call Stop again after an explicit call, since a joined or detached
    // thread is no longer joinable.
    if (!thread_.joinable()) return;
    if (worker_->StopAndWait()) return thread_.join();
    AppendTelemetryLogLine(kIntelIpfLog, "Intel Dynamic Tuning worker did not stop; detaching it");
    // Destroying a std::thread that is still joinable would end the process.
    thread_.detach();
  }

 private:
  const IpfCycle cycle_;
  std::shared_ptr<IpfWorker> worker_;
  std::thread thread_;
};

}  // namespace

IpfPoll RunIpfCycle(const IpfPause& pause) {
  const IpfClientState state = GetIpfSession().ConnectIntelIpf();
  // Only kNoParticipants is worth waiting on, as the list may still be filling. Any other state
  // but kReading is returned with no temperatures, which also clears those published before.
  const bool ready = state == kReading || (state == kNoParticipants && WaitForIpfParticipants(pause));
  return ready ? GetIpfSession().PollIpfTemperatures() : IpfPoll{state};
}

std::unique_ptr<IntelIpfClient> MakeRealIntelIpfClient(IpfCycle cycle) {
  return std::make_unique<RealIntelIpfClient>(std::move(cycle));
}

}  // namespace zorv::providers
