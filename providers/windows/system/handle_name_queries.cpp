#include "providers/windows/system/handle_name_queries.h"

#include <system_error>
#include <thread>
#include <utility>

namespace zorv::providers {
namespace {

// Each query out keeps a thread, so they are bounded; a pass over a process then gives names to the rest only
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

bool UnansweredQueries::TryAsk(const HandleId& handle) {
  const std::scoped_lock lock(mutex_);
  if (taken_ >= limit_ || given_up_.contains(handle)) return false;
  ++taken_;
  return true;
}

void UnansweredQueries::GiveUp(const HandleId& handle) {
  const std::scoped_lock lock(mutex_);
  given_up_.insert(handle);
}

void UnansweredQueries::Returned(const HandleId& handle, bool given_up) {
  const std::scoped_lock lock(mutex_);
  --taken_;
  if (given_up) given_up_.erase(given_up_.find(handle));
}

std::size_t UnansweredQueries::Count() const {
  const std::scoped_lock lock(mutex_);
  return taken_;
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
  if (!unanswered_->TryAsk(handle)) return std::nullopt;
  if (!errand_) {
    auto errand = std::make_shared<Errand>();
    try {
      std::thread(Serve, errand, unanswered_).detach();
    } catch (const std::system_error&) {
      unanswered_->Returned(handle, false);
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
  // The thread is left to the query. It gives the place back itself, whenever the query returns.
  errand.closed = true;
  unanswered_->GiveUp(handle);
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
    unanswered->Returned(asked.handle, errand->closed);
    if (errand->closed) return;  // it was given up on
    errand->answer = std::move(name);
    errand->changed.notify_all();
  }
}

}  // namespace zorv::providers
