#include "providers/windows/system/handle_name_queries.h"

#include <system_error>
#include <thread>
#include <utility>

namespace zorv::providers {
namespace {

// Each one left waiting keeps a thread, so they are bounded; a pass over a process then gives names to the rest only
// as far as they answer.
constexpr std::size_t kMaximumUnanswered = 16;

}  // namespace

// Shared by the reader and one thread, which may outlive the reader.
struct HandleNameQueries::Errand {
  struct Asked {
    HandleId handle;
    Query query;
  };

  std::mutex mutex;
  std::condition_variable changed;
  std::optional<Asked> asked;
  std::optional<std::string> answer;
  bool closed = false;  // the reader wants nothing more of this thread
};

std::shared_ptr<UnansweredQueries> UnansweredQueries::Everyone() {
  static const auto everyone = std::make_shared<UnansweredQueries>(kMaximumUnanswered);
  return everyone;
}

bool UnansweredQueries::MayAsk(const HandleId& handle) const {
  const std::scoped_lock lock(mutex_);
  return handles_.size() < limit_ && !handles_.contains(handle);
}

void UnansweredQueries::Add(const HandleId& handle) {
  const std::scoped_lock lock(mutex_);
  handles_.insert(handle);
}

void UnansweredQueries::Remove(const HandleId& handle) {
  const std::scoped_lock lock(mutex_);
  handles_.erase(handle);
}

std::size_t UnansweredQueries::Count() const {
  const std::scoped_lock lock(mutex_);
  return handles_.size();
}

HandleNameQueries::HandleNameQueries(std::chrono::milliseconds patience, std::shared_ptr<UnansweredQueries> unanswered)
    : patience_(patience), unanswered_(std::move(unanswered)) {}

HandleNameQueries::~HandleNameQueries() {
  if (!errand_) return;
  {
    const std::scoped_lock lock(errand_->mutex);
    errand_->closed = true;
  }
  errand_->changed.notify_all();
}

std::optional<std::string> HandleNameQueries::AskName(const HandleId& handle, Query query) {
  if (!unanswered_->MayAsk(handle)) return std::nullopt;
  if (!errand_) {
    auto errand = std::make_shared<Errand>();
    try {
      std::thread(Serve, errand, unanswered_).detach();
    } catch (const std::system_error&) {
      return std::nullopt;
    }
    errand_ = std::move(errand);
  }

  Errand& errand = *errand_;
  std::unique_lock lock(errand.mutex);
  errand.asked = Errand::Asked{handle, std::move(query)};
  errand.answer.reset();
  errand.changed.notify_all();
  if (errand.changed.wait_for(lock, patience_, [&] { return errand.answer.has_value(); })) {
    return std::exchange(errand.answer, std::nullopt);
  }
  // The thread is left to the query. It takes the handle off the list itself, whenever the query returns.
  errand.closed = true;
  unanswered_->Add(handle);
  lock.unlock();
  errand_.reset();
  return std::nullopt;
}

void HandleNameQueries::Serve(std::shared_ptr<Errand> errand, std::shared_ptr<UnansweredQueries> unanswered) {
  for (;;) {
    std::unique_lock lock(errand->mutex);
    errand->changed.wait(lock, [&] { return errand->asked || errand->closed; });
    if (!errand->asked) return;
    const Errand::Asked asked = std::move(*std::exchange(errand->asked, std::nullopt));
    lock.unlock();

    std::string name;
    try {
      name = asked.query();
    } catch (...) {
      name.clear();  // an answer without a name
    }

    lock.lock();
    if (errand->closed) {
      unanswered->Remove(asked.handle);  // it was given up on
      return;
    }
    errand->answer = std::move(name);
    errand->changed.notify_all();
  }
}

}  // namespace zorv::providers
