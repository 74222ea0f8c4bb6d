#include "host/update/update_checker.h"

#include <system_error>

#include "host/render/shell_open.h"
#include "host/render/text.h"
#include "host/render/translation.h"
#include "host/shell/command_ids.h"
#include "host/shell/window_messages.h"
#include "host/update/install_location.h"
#include "host/update/updater_copy.h"

namespace zorv::host {
namespace {

constexpr UINT kAutomaticCheckDelayMs = 5000;

}  // namespace

UpdateChecker::UpdateChecker(MessageRouter& messages, BackgroundPoll& poll, SettingsStore& settings, MenuBar& menus,
                             platform::HttpsEndpoint site, ShowBox show_box)
    : messages_(messages),
      poll_(poll),
      settings_(settings),
      site_(std::move(site)),
      show_box_(std::move(show_box)),
      check_(messages.Window(), WM_APP_UPDATE_CHECK_DONE) {
  menus.Add(MenuSlot::kHelpUpdates, [this](MenuBuilder& menu) {
    menu.Add(IDM_CHECK_FOR_UPDATES, N_(L"Check for &Updates…"), {.enabled = !check_.IsAwaited()});
  });
  messages.OnCommand(IDM_CHECK_FOR_UPDATES, [this] { StartUpdateCheck(/*manual=*/true); });
  messages.OnTimer(IDT_UPDATE_CHECK, [this] { StartUpdateCheck(/*manual=*/false); });
  messages.OnShutdown([this] { check_.Cancel(); });
  poll.Add(WM_APP_UPDATE_CHECK_DONE, [this] { return check_.IsAwaited(); }, [this] { ShowUpdateCheckResult(); });
  settings.Watch(&AppSettings::checkForUpdatesOnStart, [this] { messages_.StopTimer(IDT_UPDATE_CHECK); });
}

void UpdateChecker::ScheduleAutomaticCheck() {
  if (settings_->checkForUpdatesOnStart) messages_.StartTimer(IDT_UPDATE_CHECK, kAutomaticCheckDelayMs);
}

void UpdateChecker::StartUpdateCheck(bool manual) {
  if (messages_.IsShuttingDown()) return;
  messages_.StopTimer(IDT_UPDATE_CHECK);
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
  } else if (!StartUpdaterCopy(messages_.Window(), release, settings_->applicationLanguage, Publisher{})) {
    Tell(N_(L"ZORV could not start the update installer. Please try again."), MB_ICONWARNING);
  }
}

int UpdateChecker::Tell(std::wstring_view text, UINT flags) const {
  return show_box_(messages_.Window(), text, N_(L"Software Update"), flags);
}

}  // namespace zorv::host
