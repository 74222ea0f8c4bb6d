#include "providers/windows/background_feeds.h"

#include <utility>

#include "core/model/clock.h"
#include "providers/windows/inventory_cache.h"

namespace zorv::providers {
namespace {

using core::Availability;
using core::ProviderState;

// From start to start, so that a read that fails is not tried again any sooner.
constexpr std::int64_t kRefreshPeriodNs = 300 * core::kNsPerSecond;

template <typename Result>
bool IsReadDue(const BackgroundReadMailbox<Result>& mailbox, std::optional<std::int64_t> last_start_ns,
               const core::SampleRequest& request, std::int64_t now_ns) {
  return !IsWithin(kRefreshPeriodNs, last_start_ns, now_ns) && !request.stopToken.stop_requested() &&
         !mailbox.IsReadInFlight();
}

AppHistoryResult ReadAppHistoryWithBudget(const AppHistoryFeed::Reader& read, const core::SampleRequest& request,
                                          std::int64_t pass_time_ns,
                                          std::shared_ptr<const std::atomic<bool>> abandoned) {
  try {
    return read(request, pass_time_ns, {.stopToken = request.stopToken, .abandoned = std::move(abandoned)});
  } catch (...) {
    return {.availability = AppHistoryAvailability::kDegraded, .note = "SRUM read ended in an unexpected exception"};
  }
}

}  // namespace

AppHistoryFeed::AppHistoryFeed(Reader read)
    : read_(std::move(read)),
      status_text_(read_ ? "App history has not been collected" : "App history is not collected in this process") {}

void AppHistoryFeed::StartAppHistoryRead(const core::SampleRequest& request, std::int64_t now_ns) {
  if (!read_) return;
  TakeAppHistoryResult();
  if (!IsReadDue(*mailbox_, last_start_ns_, request, now_ns)) return;

  last_start_ns_ = now_ns;
  const std::shared_ptr<const std::atomic<bool>> abandoned(mailbox_, &mailbox_->Abandoned());
  const bool launched = LaunchBackgroundRead(mailbox_, now_ns, [read = read_, request, now_ns, abandoned] {
    return ReadAppHistoryWithBudget(read, request, now_ns, abandoned);
  });
  if (!launched) {
    availability_ = AppHistoryAvailability::kDegraded;
    status_text_ = "Could not start a thread for the SRUM read";
  } else if (!delivered_) {
    status_text_ = "App history is being read in the background";
  }
}

void AppHistoryFeed::TakeAppHistoryResult() {
  std::optional<AppHistoryResult> result = mailbox_->TakeResult();
  if (!result) return;
  delivered_ = true;
  availability_ = result->availability;
  access_denied_ = result->accessDenied;
  status_text_ = std::move(result->note);
  if (availability_ != AppHistoryAvailability::kOk) return;
  has_rows_ = true;
  rows_ = core::MakeSharedList(std::move(result->rows));
  package_activity_ = std::move(result->packageActivity);
}

// A read that has just finished counts as much as one in flight: its result is taken by the next pass.
bool AppHistoryFeed::FirstResultIsImminent(std::int64_t now_ns) const {
  const bool launch_failed = availability_ == AppHistoryAvailability::kDegraded;
  return !delivered_ && !launch_failed && IsWithin(SrumReadBudget::kDefaultNs, last_start_ns_, now_ns);
}

core::CapabilityEntry AppHistoryFeed::Capability() const {
  if (availability_ == AppHistoryAvailability::kOk) return {Availability::kAvailable, status_text_};
  if (has_rows_) return {Availability::kLimited, status_text_};
  if (access_denied_) return {Availability::kAccessDenied, status_text_};
  const bool none_kept = !read_ || (delivered_ && availability_ == AppHistoryAvailability::kUnsupported);
  return {none_kept ? Availability::kNotApplicable : Availability::kUnavailable, status_text_};
}

core::ProviderStatusRow AppHistoryFeed::StatusRow() const {
  const bool failed = availability_ == AppHistoryAvailability::kDegraded;
  return {.providerId = "windows.appHistory",
          .state = !failed     ? ProviderState::kHealthy
                   : has_rows_ ? ProviderState::kDegraded
                               : ProviderState::kUnavailable,
          .diagnostic = status_text_};
}

InstalledAppsFeed::InstalledAppsFeed(Reader read)
    : read_(std::move(read)),
      status_text_(read_ ? "Installed applications have not been collected"
                         : "Installed applications are not collected in this process") {}

void InstalledAppsFeed::StartInstalledAppsCensus(const core::SampleRequest& request, std::int64_t now_ns,
                                                 const AppHistoryFeed& history) {
  if (!read_) return;
  TakeInstalledAppsResult();
  if (!IsReadDue(*mailbox_, last_start_ns_, request, now_ns) || history.FirstResultIsImminent(now_ns)) return;

  last_start_ns_ = now_ns;
  const bool launched =
      LaunchBackgroundRead(mailbox_, now_ns, [read = read_, request, now_ns, activity = history.Activity()] {
        return read(request.stopToken, core::MakeProvenance("windows.installedApps", request, now_ns), activity);
      });
  launch_failed_ = !launched;
  if (!launched) {
    status_ = CensusStatus::kFailed;
    status_text_ = "Could not start a thread for the installed-app census";
  } else if (!delivered_) {
    status_text_ = "Installed applications are being collected in the background";
  }
}

void InstalledAppsFeed::TakeInstalledAppsResult() {
  std::optional<InstalledAppsCollection> result = mailbox_->TakeResult();
  if (!result) return;
  delivered_ = true;
  status_ = result->status;
  status_text_ = std::move(result->message);
  if (status_ == CensusStatus::kFailed) return;
  has_rows_ = true;
  rows_ = core::MakeSharedList(std::move(result->apps));
}

core::CapabilityEntry InstalledAppsFeed::InstalledAppsCapability() const {
  if (status_ == CensusStatus::kComplete) return {Availability::kAvailable, status_text_};
  return {has_rows_ ? Availability::kLimited : Availability::kUnavailable, status_text_};
}

// Before the first census the status is a failure that has not happened.
core::ProviderStatusRow InstalledAppsFeed::StatusRow() const {
  const bool failed = status_ == CensusStatus::kFailed && (delivered_ || launch_failed_);
  return {.providerId = "windows.installedApps",
          .state = !failed     ? ProviderState::kHealthy
                   : has_rows_ ? ProviderState::kDegraded
                               : ProviderState::kUnavailable,
          .diagnostic = status_text_};
}

}  // namespace zorv::providers
