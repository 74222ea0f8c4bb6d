/*
 * Runs blocking disk work on one worker thread and hands the results back through a mutex-guarded
 * State. Requests gather in State until the worker takes them all at once, serves them without the
 * lock and publishes what it found. The notify function then tells the owner to call the Take
 * methods. State is shared by pointer, so a worker stuck in a device can be left behind when the
 * sampler is destroyed.
 */
#include "host/diskspace/lights/disk_light_sampler.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <utility>

namespace zorv::host {
namespace {

constexpr std::chrono::milliseconds kStopTimeout{250};

// What was asked for since the worker last looked. Repeated wishes merge: a flag stays set, and a
// newer device list replaces an older one.
struct DiskLightRequest {
  bool sample = false;
  bool enumerate = false;
  std::optional<std::vector<DiskLightDevice>> devices;
};

struct DiskLightResults {
  std::optional<std::vector<PhysicalDiskInfo>> enumeration;
  std::optional<std::vector<DiskActivitySample>> samples;
};

}  // namespace

struct DiskLightSampler::State {
  std::mutex mutex;
  std::condition_variable changed;
  std::function<bool()> notify;
  bool stopRequested = false;
  bool workerEnded = false;
  // Set when notify succeeds and cleared by either Take method, so several results share one
  // notification.
  bool notificationPosted = false;
  bool sampling = false;     // from the request until the result is published
  bool enumerating = false;  // likewise
  DiskLightRequest request;
  DiskLightResults results;
};

class DiskLightSampler::Worker {
 public:
  Worker(std::shared_ptr<State> state, DiskLightSystem system) : state_(std::move(state)), system_(std::move(system)) {}

  void operator()() {
    while (std::optional<DiskLightRequest> request = WaitForRequest()) Publish(*request, Serve(*request));
    // Done before workerEnded is set, so that the destructor's time limit covers the closing as
    // well.
    system_.source.reset();  // closing a device can block too
    const std::scoped_lock lock(state_->mutex);
    state_->workerEnded = true;
    state_->changed.notify_all();
  }

 private:
  std::optional<DiskLightRequest> WaitForRequest() {
    std::unique_lock lock(state_->mutex);
    DiskLightRequest& request = state_->request;
    state_->changed.wait(
        lock, [&] { return state_->stopRequested || request.sample || request.enumerate || request.devices; });
    // Stopping comes first: requests that are still waiting are dropped.
    if (state_->stopRequested) return std::nullopt;
    return std::exchange(request, {});
  }

  DiskLightResults Serve(DiskLightRequest& request) try {
    DiskLightResults results;
    // The new list goes first, so that a sample asked for in the same round already reads the new
    // devices.
    if (request.devices) ApplyDeviceList(std::move(*request.devices));
    if (request.enumerate) results.enumeration = system_.enumerate();
    if (request.sample) results.samples = SampleDevices();
    return results;
  } catch (const std::exception&) {
    // Drops the results of the whole round, but Publish still clears the busy flags, so that the
    // same can be requested again.
    return {};  // the lamps stay as they are until the next request
  }

  void ApplyDeviceList(std::vector<DiskLightDevice> devices) {
    // The loop runs over the old list while devices_ already holds the new one. A volume is
    // forgotten only if no new device has it: going from C and D to C alone forgets D, while a
    // volume that moved to another disk stays open.
    for (const DiskLightDevice& old : std::exchange(devices_, std::move(devices))) {
      for (const std::wstring& path : old.volumePaths) {
        const auto holds = [&](const DiskLightDevice& kept) { return std::ranges::count(kept.volumePaths, path) > 0; };
        if (std::ranges::none_of(devices_, holds)) system_.source->Forget(path);
      }
    }
  }

  std::vector<DiskActivitySample> SampleDevices() {
    std::vector<DiskActivitySample> samples;
    for (const DiskLightDevice& device : devices_) {
      // A device that cannot be read is left out of this round; the others still give their
      // samples.
      if (const auto counters = system_.source->ReadCounters(device.volumePaths)) {
        samples.push_back({device.id, *counters, system_.nowMs()});
      }
    }
    return samples;
  }

  void Publish(const DiskLightRequest& served, DiskLightResults results) {
    const std::scoped_lock lock(state_->mutex);
    // Cleared even when there is no result, or RequestSample would refuse from then on.
    if (served.sample) state_->sampling = false;
    if (served.enumerate) state_->enumerating = false;
    if (state_->stopRequested || (!results.enumeration && !results.samples)) return;
    if (results.enumeration) state_->results.enumeration = std::move(results.enumeration);
    if (results.samples) state_->results.samples = std::move(results.samples);
    // Runs under the mutex, so notify must not call back into the sampler or wait for a thread
    // that does. If it returns false, the next results try again.
    if (!state_->notificationPosted) state_->notificationPosted = state_->notify();
  }

  std::shared_ptr<State> state_;
  DiskLightSystem system_;
  std::vector<DiskLightDevice> devices_;
};

DiskLightSampler::DiskLightSampler(DiskLightSystem system, std::function<bool()> notify)
    : state_(std::make_shared<State>()) {
  state_->notify = std::move(notify);
  worker_ = std::thread(Worker(state_, std::move(system)));
}

DiskLightSampler::~DiskLightSampler() {
  Stop();
  std::unique_lock lock(state_->mutex);
  const bool ended = state_->changed.wait_for(lock, kStopTimeout, [this] { return state_->workerEnded; });
  lock.unlock();
  // A worker that has ended is joined at once. A stuck one is detached, since destroying a
  // joinable std::thread ends the program; its own pointer keeps State alive.
  ended ? worker_.join() : worker_.detach();
}

void DiskLightSampler::SetDevices(std::vector<DiskLightDevice> devices) {
  const std::scoped_lock lock(state_->mutex);
  state_->request.devices = std::move(devices);
  state_->changed.notify_all();
}

bool DiskLightSampler::RequestSample() {
  const std::scoped_lock lock(state_->mutex);
  if (state_->stopRequested || state_->sampling) return false;
  // Both change under one lock. The request flag goes when the worker takes it, but sampling stays
  // until Publish, so requests cannot pile up behind a slow device.
  state_->sampling = state_->request.sample = true;
  state_->changed.notify_all();
  return true;
}

bool DiskLightSampler::RequestEnumeration() {
  const std::scoped_lock lock(state_->mutex);
  if (state_->stopRequested || state_->enumerating) return false;
  state_->enumerating = state_->request.enumerate = true;
  state_->changed.notify_all();
  return true;
}

bool DiskLightSampler::IsBusy() const {
  const std::scoped_lock lock(state_->mutex);
  // Publish clears the flag and stores the result under one lock, so no moment in between looks
  // idle.
  return state_->enumerating || state_->results.enumeration;
}

std::optional<std::vector<PhysicalDiskInfo>> DiskLightSampler::TakeEnumeration() {
  const std::scoped_lock lock(state_->mutex);
  state_->notificationPosted = false;
  return std::exchange(state_->results.enumeration, std::nullopt);
}

std::vector<DiskActivitySample> DiskLightSampler::TakeSamples() {
  const std::scoped_lock lock(state_->mutex);
  state_->notificationPosted = false;
  return std::exchange(state_->results.samples, std::nullopt).value_or(std::vector<DiskActivitySample>());
}

void DiskLightSampler::Stop() {
  const std::scoped_lock lock(state_->mutex);
  state_->stopRequested = true;
  // Results not yet taken are discarded, and Publish adds none after this.
  state_->results = {};
  state_->changed.notify_all();
}

}  // namespace zorv::host
