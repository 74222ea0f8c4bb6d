#include "host/update/update_checker.h"

#include <system_error>

#include "host/render/shell_open.h"
#include "host/render/text.h"
#include "host/render/translation.h"
#include "host/shell/command_ids.h"
#include "host/shell/window_messages.h"
#include "host/update/install_location.h"

namespace zorv::host {
namespace {

constexpr UINT kAutomaticCheckDelayMs = 5000;
constexpr const wchar_t* kUpdaterNotStarted = N_(L"ZORV could not start the update installer. Please try again.");

}  // namespace

UpdateChecker::UpdateChecker(MessageRouter& messages, BackgroundPoll& poll, SettingsStore& settings, MenuBar& menus,
                             platform::HttpsEndpoint site, ShowBox show_box, StartUpdater start_updater)
    : messages_(messages),
      poll_(poll),
      settings_(settings),
      site_(std::move(site)),
      show_box_(std::move(show_box)),
      start_updater_(std::move(start_updater)),
      check_(messages.Window(), WM_APP_UPDATE_CHECK_DONE),
      updater_start_(messages.Window(), WM_APP_UPDATER_STARTED) {
  menus.Add(MenuSlot::kHelpUpdates, [this](MenuBuilder& menu) {
    menu.Add(IDM_CHECK_FOR_UPDATES, N_(L"Check for &Updates…"), {.enabled = !IsBusy()});
  });
  messages.OnCommand(IDM_CHECK_FOR_UPDATES, [this] { StartUpdateCheck(/*manual=*/true); });
  messages.OnTimer(IDT_UPDATE_CHECK, [this] { StartUpdateCheck(/*manual=*/false); });
  messages.OnShutdown([this] {
    check_.Cancel();
    updater_start_.Cancel();
  });
  poll.Add(WM_APP_UPDATE_CHECK_DONE, [this] { return check_.IsAwaited(); }, [this] { ShowUpdateCheckResult(); });
  poll.Add(WM_APP_UPDATER_STARTED, [this] { return updater_start_.IsAwaited(); }, [this] { ReportUpdaterStart(); });
  settings.Watch(&AppSettings::checkForUpdatesOnStart, [this] { messages_.StopTimer(IDT_UPDATE_CHECK); });
}

void UpdateChecker::ScheduleAutomaticCheck() {
  if (settings_->checkForUpdatesOnStart) messages_.StartTimer(IDT_UPDATE_CHECK, kAutomaticCheckDelayMs);
}

void UpdateChecker::StartUpdateCheck(bool manual) {
  if (messages_.IsShuttingDown()) return;
  messages_.StopTimer(IDT_UPDATE_CHECK);
  if (updater_start_.IsAwaited()) return;  // the update is already on its way
  if (check_.IsAwaited()) {
    manual_ = manual_ || manual;
    return;
  }
  manual_ = manual;
  try {
    check_.Request([this](const std::stop_token& stop) { return CheckForUpdate(site_, CurrentVersion(), stop); });
  } catch (const std::system_error&) {
    check_.Cancel();
    if (manual) Tell(N_(L"ZORV could not start the update checker."), MB_ICONWARNING);
  }
  poll_.UpdateBusyAnimationTimer();
}

void UpdateChecker::ShowUpdateCheckResult() {
  const std::optional result = check_.Take();
  if (!result) return;
  if (result->release) {
    OfferUpdate(*result->release, result->downloadUrl);
  } else if (manual_ && result->status == UpdateCheckStatus::kUpToDate) {
    Tell(N_(L"You are running the current release."), MB_ICONINFORMATION);
  } else if (manual_) {
    Tell(TranslateText(L"ZORV could not check for updates.") + L"\n\n" + Utf8ToWide(result->error), MB_ICONWARNING);
  }
}

void UpdateChecker::OfferUpdate(const ReleaseChannel& release, std::string_view download_url) {
  const bool in_place = CanInstallUpdateInPlace(release);
  const std::wstring news = FormatPlaceholders(L"ZORV %1 is available.", {Utf8ToWide(release.version)});
  const std::wstring question = in_place
                                    ? TranslateText(L"Download and install this update? ZORV will close and reopen.")
                                    : TranslateText(L"Open the ZORV download page?");
  if (Tell(news + L"\n\n" + question, MB_YESNO | MB_ICONINFORMATION) != IDYES) return;
  if (!in_place) {
    ShellOpen(messages_.Window(), Utf8ToWide(download_url));
    return;
  }
  try {
    updater_start_.Request([start = start_updater_, window = messages_.Window(), release,
                            language = settings_->applicationLanguage](const std::stop_token& stop) {
      return start(window, release, language, stop);
    });
  } catch (const std::system_error&) {
    updater_start_.Cancel();
    Tell(kUpdaterNotStarted, MB_ICONWARNING);
  }
  poll_.UpdateBusyAnimationTimer();
}

void UpdateChecker::ReportUpdaterStart() {
  const std::optional started = updater_start_.Take();
  if (started && !*started) Tell(kUpdaterNotStarted, MB_ICONWARNING);
}

int UpdateChecker::Tell(std::wstring_view text, UINT flags) const {
  return show_box_(messages_.Window(), text, N_(L"Software Update"), flags);
}

}  // namespace zorv::host
