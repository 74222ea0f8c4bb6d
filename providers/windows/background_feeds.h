// The two inventories that take far longer to read than a pass may last: app history and the installed applications.
// Each is read every five minutes on a detached thread, and a failed read keeps the last list. Sampling thread only.
//
// The capability's availability and the status row's state tell the pages what became of a read; the texts beside
// them are for the diagnostics, in English.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/model/sample_request.h"
#include "core/model/system_snapshot.h"
#include "core/sampling/background_read_mailbox.h"
#include "providers/windows/inventory/app_history.h"
#include "providers/windows/inventory/installed_apps.h"

namespace zorv::providers {

class AppHistoryFeed {
 public:
  using Reader = std::function<decltype(ReadAppHistory)>;

  // Without a reader, nothing is ever collected.
  explicit AppHistoryFeed(Reader read);
  AppHistoryFeed(const AppHistoryFeed&) = delete;
  AppHistoryFeed& operator=(const AppHistoryFeed&) = delete;
  ~AppHistoryFeed() { mailbox_->Close(); }

  // Takes a finished result, and starts a read when one is due. Never waits.
  void StartAppHistoryRead(const core::SampleRequest& request, std::int64_t now_ns);

  // Whether the first result is still to come, from a read that has not yet used up its time.
  bool FirstResultIsImminent(std::int64_t now_ns) const;
  const core::SharedList<core::AppHistorySnapshot>& Rows() const { return rows_; }
  const PackageActivity& Activity() const { return package_activity_; }
  // Not applicable where Windows keeps no usage history, unavailable while the first read runs or after one failed.
  core::CapabilityEntry Capability() const;
  // Unhealthy once a read failed. That Windows keeps no history, or lets only an administrator read it, is no fault.
  core::ProviderStatusRow StatusRow() const;

 private:
  void TakeAppHistoryResult();

  Reader read_;
  SharedMailbox<AppHistoryResult> mailbox_ = MakeMailbox<AppHistoryResult>();
  std::optional<std::int64_t> last_start_ns_;
  core::SharedList<core::AppHistorySnapshot> rows_ = core::MakeSharedList<core::AppHistorySnapshot>();
  PackageActivity package_activity_;
  AppHistoryAvailability availability_ = AppHistoryAvailability::kUnsupported;
  std::string status_text_;
  bool delivered_ = false;  // a result of any kind
  bool has_rows_ = false;   // a good one
  bool access_denied_ = false;
};

class InstalledAppsFeed {
 public:
  using Reader = std::function<decltype(CollectInstalledApps)>;

  // Without a reader, nothing is ever collected.
  explicit InstalledAppsFeed(Reader read);
  InstalledAppsFeed(const InstalledAppsFeed&) = delete;
  InstalledAppsFeed& operator=(const InstalledAppsFeed&) = delete;
  ~InstalledAppsFeed() { mailbox_->Close(); }

  // Takes a finished census, and starts one when it is due. The first is put off for a moment if that lets it show
  // when packaged applications were last used.
  void StartInstalledAppsCensus(const core::SampleRequest& request, std::int64_t now_ns, const AppHistoryFeed& history);

  const core::SharedList<core::InstalledAppSnapshot>& Rows() const { return rows_; }
  core::CapabilityEntry InstalledAppsCapability() const;
  // Unhealthy once a census failed.
  core::ProviderStatusRow StatusRow() const;

 private:
  void TakeInstalledAppsResult();

  Reader read_;
  SharedMailbox<InstalledAppsCollection> mailbox_ = MakeMailbox<InstalledAppsCollection>();
  std::optional<std::int64_t> last_start_ns_;
  core::SharedList<core::InstalledAppSnapshot> rows_ = core::MakeSharedList<core::InstalledAppSnapshot>();
  CensusStatus status_ = CensusStatus::kFailed;
  std::string status_text_;
  bool delivered_ = false;
  bool has_rows_ = false;
  bool launch_failed_ = false;
};

}  // namespace zorv::providers
