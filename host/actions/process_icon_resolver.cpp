#include "host/actions/process_icon_resolver.h"

#include <shellapi.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <system_error>
#include <unordered_set>
#include <utility>

namespace zorv::host {
namespace {

constexpr std::chrono::milliseconds kStopWait{250};

}  // namespace

platform::OwnedIcon ShellProcessIconSource(const std::wstring& path) {
  SHFILEINFOW info{};
  const bool found = SHGetFileInfoW(path.c_str(), 0, &info, sizeof(info), SHGFI_ICON | SHGFI_SMALLICON) != 0;
  return platform::OwnedIcon(found ? info.hIcon : nullptr);
}

std::thread StartIconThread(std::function<void()> work) { return std::thread(std::move(work)); }

struct ProcessIconResolver::State {
  struct IconRequest {
    std::wstring key;
    std::wstring path;
  };

  State(ProcessIconSource icon_source, HWND notified, UINT notification)
      : source(std::move(icon_source)), window(notified), message(notification) {}

  platform::OwnedIcon Resolve(const std::wstring& path) const {
    try {
      return source(path);
    } catch (...) {
      return {};
    }
  }

  void AnswerRequests() {
    const platform::ComApartment com(COINIT_MULTITHREADED);
    std::unique_lock lock(mutex);
    while (true) {
      changed.wait(lock, [this] { return stopping || !requests.empty(); });
      if (stopping) return;
      IconRequest request = std::move(requests.front());
      requests.pop_front();
      const std::uint64_t asked_in = generation;

      lock.unlock();
      platform::OwnedIcon icon = Resolve(request.path);
      lock.lock();

      if (stopping || asked_in != generation) continue;
      results.push_back({std::move(request.key), std::move(icon)});
      if (!posted) posted = PostMessageW(window, message, 0, 0) != FALSE;
    }
  }

  void Work() {
    AnswerRequests();
    const std::scoped_lock lock(mutex);
    ended = true;
    changed.notify_all();
  }

  const ProcessIconSource source;
  const HWND window;
  const UINT message;

  std::mutex mutex;
  std::condition_variable changed;
  std::deque<IconRequest> requests;
  std::unordered_set<std::wstring> pendingKeys;
  std::vector<Result> results;
  std::uint64_t generation = 0;
  bool posted = false;
  bool stopping = false;
  bool ended = false;
};

ProcessIconResolver::ProcessIconResolver(ProcessIconSource source, HWND window, UINT message,
                                         IconThreadStarter start_thread)
    : state_(std::make_shared<State>(std::move(source), window, message)), start_thread_(std::move(start_thread)) {}

ProcessIconResolver::~ProcessIconResolver() {
  Stop();
  if (!worker_.joinable()) return;
  std::unique_lock lock(state_->mutex);
  const bool ended = state_->changed.wait_for(lock, kStopWait, [this] { return state_->ended; });
  lock.unlock();
  ended ? worker_.join() : worker_.detach();
}

bool ProcessIconResolver::Request(const std::wstring& key, const std::wstring& path) {
  const std::scoped_lock lock(state_->mutex);
  if (cannot_start_ || state_->stopping || state_->requests.size() >= kMaxRequests ||
      state_->pendingKeys.contains(key)) {
    return false;
  }
  if (!worker_.joinable()) {
    try {
      worker_ = start_thread_([state = state_] { state->Work(); });
    } catch (const std::system_error&) {
      cannot_start_ = true;
      return false;
    }
  }
  state_->pendingKeys.insert(key);
  state_->requests.push_back({key, path});
  state_->changed.notify_all();
  return true;
}

std::vector<ProcessIconResolver::Result> ProcessIconResolver::TakeResults() {
  const std::scoped_lock lock(state_->mutex);
  state_->posted = false;
  for (const Result& result : state_->results) state_->pendingKeys.erase(result.key);
  return std::exchange(state_->results, {});
}

void ProcessIconResolver::ClearPending() {
  const std::scoped_lock lock(state_->mutex);
  ++state_->generation;
  state_->requests.clear();
  state_->pendingKeys.clear();
  state_->results.clear();
}

void ProcessIconResolver::Stop() {
  const std::scoped_lock lock(state_->mutex);
  state_->stopping = true;
  state_->changed.notify_all();
}

}  // namespace zorv::host
