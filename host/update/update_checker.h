// Asks the update site for a newer release, shortly after the start and from the Help menu, and offers it. The
// automatic check speaks up only when there is one. User-interface thread only.
#pragma once

#include <windows.h>

#include <functional>
#include <stop_token>
#include <string_view>

#include "host/render/controls.h"
#include "host/settings/settings_store.h"
#include "host/shell/background_poll.h"
#include "host/shell/latest_result.h"
#include "host/shell/menu_bar.h"
#include "host/update/update_site.h"
#include "host/update/updater_copy.h"

namespace zorv::host {

class UpdateChecker {
 public:
  using ShowBox = std::function<int(HWND owner, std::wstring_view text, std::wstring_view caption, UINT flags)>;
  // Runs on a worker: it checks the program's own signature, and looking for revocations can wait for the network.
  // Closing the window asks it to stop, and the exit waits for it.
  using StartUpdater = std::function<bool(HWND main_window, const ReleaseChannel& release, std::string_view language,
                                          const std::stop_token& stop)>;

  UpdateChecker(MessageRouter& messages, BackgroundPoll& poll, SettingsStore& settings, MenuBar& menus,
                platform::HttpsEndpoint site = UpdateSiteEndpoint(), ShowBox show_box = ShowMessageBox,
                StartUpdater start_updater = StartPublishedUpdaterCopy);

  // Unless the user has turned it off.
  void ScheduleAutomaticCheck();

 private:
  bool IsBusy() const { return check_.IsAwaited() || updater_start_.IsAwaited(); }
  void StartUpdateCheck(bool manual);
  void ShowUpdateCheckResult();
  void OfferUpdate(const ReleaseChannel& release, std::string_view download_url);
  void ReportUpdaterStart();
  int Tell(std::wstring_view text, UINT flags) const;

  MessageRouter& messages_;
  BackgroundPoll& poll_;
  const SettingsStore& settings_;
  const platform::HttpsEndpoint site_;
  const ShowBox show_box_;
  const StartUpdater start_updater_;
  bool manual_ = false;
  LatestResult<UpdateCheckResult> check_;
  LatestResult<bool> updater_start_;
};

}  // namespace zorv::host
