/*
 * Checks the title and message that inventory pages show when their list is empty, with the
 * program's language set to German. Each test puts real pages into a test shell, installs a
 * snapshot whose availability and provider states tell one story, selects a page and reads the two
 * status controls. The expected texts go through the same translation as the page's own. The
 * drivers page differs in that its result comes from a worker and not from the snapshot.
 */
#include <gtest/gtest.h>

#include "host/pages/app_history/app_history_page.h"
#include "host/pages/drivers/drivers_page.h"
#include "host/pages/installed_apps/installed_apps_page.h"
#include "host/pages/startup/startup_page.h"
#include "host/pages/users/users_page.h"
#include "host/render/translation.h"
#include "host/render/window.h"
#include "host/shell/control_ids.h"
#include "tests/support/shell/test_shell.h"

namespace zorv::host {
namespace {

// The users page needs a process menu to be built, but no test here opens one.
struct NoMenu final : IProcessMenu {
  void ShowProcessContextMenu(const DisplayRow&, POINT, IProcessViewItems*) override {}
};

// A machine whose inventories came back empty, with the catalogue's texts as the slow tier writes them.
std::shared_ptr<core::SystemSnapshot> EmptyInventories() {
  const auto snapshot = core::MakeSystemSnapshot();
  // These notes describe how the inventory is read, and the test checks that such words do not
  // reach the user.
  snapshot->capabilities["startup"] = {core::Availability::kLimited, "Run keys on a four-second slow tier"};
  snapshot->capabilities["sessions"] = {core::Availability::kLimited, "WTS inventory on a four-second slow tier"};
  return snapshot;
}

// Reads the text from the controls themselves, so it is what the user would see.
std::pair<std::wstring, std::wstring> ShownStatus(const tests::TestShell& shell) {
  const HWND window = shell.messages.Window();
  return {WindowText(GetDlgItem(window, IDC_STATUS_TITLE)), WindowText(GetDlgItem(window, IDC_STATUS_MESSAGE))};
}

TEST(EmptyInventoryPages, SayWhatTheEmptyListMeansInTheUsersLanguage) {
  tests::TestShell shell;
  shell.settings.Change([](AppSettings& settings) { settings.applicationLanguage = "de"; });
  NoMenu process_menu;
  StartupPage startup(shell.settings, shell.pages, shell.table, shell.snapshots);
  UsersPage users(shell.messages, shell.poll, shell.settings, shell.pages, shell.table, shell.snapshots, process_menu,
                  {});
  shell.snapshots.InstallFixture(EmptyInventories());
  shell.Show(PageIndex::kStartupApps);

  struct Case {
    PageIndex page;
    const wchar_t* title;
    const wchar_t* message;
  };
  // An empty list from a read that worked gets a plain statement about Windows, different for each
  // page.
  for (const Case& page : {
           Case{PageIndex::kStartupApps, L"No startup apps were reported",
                L"Windows lists no programs that start when you sign in."},
           Case{PageIndex::kUsers, L"No user sessions were reported",
                L"Windows lists no signed-in users on this computer."},
       }) {
    shell.pages.SelectPage(page.page);
    const auto [title, message] = ShownStatus(shell);
    EXPECT_EQ(title, TranslateText(page.title));
    EXPECT_EQ(message, TranslateText(page.message));
    // An untranslated text would come back in English from both sides and pass the check above, so
    // the message must also differ from its English source.
    EXPECT_NE(message, page.message) << "not translated";
    EXPECT_EQ(message.find(L"slow tier"), std::wstring::npos) << "the inventory's own note";
  }

  // A read that failed is not an empty list.
  const auto failed = EmptyInventories();
  // Both lists are empty again, but only the sessions provider has failed. The users page must say
  // that part of the list could not be read, and the startup page, whose provider is healthy, must
  // not.
  failed->providerStatus = {{.providerId = "windows.sessions", .state = core::ProviderState::kUnavailable},
                            {.providerId = "windows.startup.userRun", .state = core::ProviderState::kHealthy}};
  shell.snapshots.InstallFixture(failed);
  for (const PageIndex page : {PageIndex::kUsers, PageIndex::kStartupApps}) {
    shell.pages.SelectPage(page);
    EXPECT_EQ(ShownStatus(shell).second == TranslateText(L"Part of this list could not be read from Windows. System "
                                                         L"Info shows why under Native Providers."),
              page == PageIndex::kUsers);
  }

  shell.pages.SelectPage(PageIndex::kUsers);
  // The failed snapshot is still installed here, yet with a search text the page speaks of the
  // search and how to clear it.
  shell.pages.SetSearchText(L"nothing like it");
  const auto [title, message] = ShownStatus(shell);
  EXPECT_EQ(title, TranslateText(L"No matching users"));
  EXPECT_EQ(message, TranslateText(L"Clear the search box to see every entry."));
  // TranslateText takes no settings, so the chosen language is shared beyond this shell and would
  // carry over into later tests if it stayed German.
  shell.settings.Change([](AppSettings& settings) { settings.applicationLanguage = ""; });
  shell.Close();
}

// The two lists that are read in the background: what became of the read, told by its availability and status row.
TEST(EmptyInventoryPages, TellWhatBecameOfABackgroundReadInTheUsersLanguage) {
  tests::TestShell shell;
  shell.settings.Change([](AppSettings& settings) { settings.applicationLanguage = "de"; });
  AppHistoryPage history(shell.messages, shell.pages, shell.table, shell.snapshots, false);
  InstalledAppsPage installed(shell.pages, shell.table, shell.snapshots);
  shell.Show(PageIndex::kAppHistory);

  using enum core::Availability;
  // Availability and provider state are read together: unavailable with a healthy provider means
  // that the read is still under way, while unavailable with a failed provider means that it will
  // give nothing.
  struct Case {
    PageIndex page;
    core::Availability availability;
    core::ProviderState state;
    const wchar_t* title;
    const wchar_t* message;
  };
  // One text for both pages, since a failed read is explained in the same place for either list.
  constexpr const wchar_t* kFailed =
      L"Part of this list could not be read from Windows. System Info shows why under Native Providers.";
  // The last case is a read that finished and found nothing, which must not sound like a failure
  // or like a scan still running.
  for (const Case& c : {
           Case{PageIndex::kAppHistory, kUnavailable, core::ProviderState::kHealthy, L"Collecting app history",
                L"Windows' usage history is being read. This can take up to a minute."},
           Case{PageIndex::kAppHistory, kNotApplicable, core::ProviderState::kHealthy, L"App history is not available",
                L"Windows keeps no usage history of apps on this computer."},
           Case{PageIndex::kAppHistory, kAccessDenied, core::ProviderState::kHealthy, L"App history is not available",
                L"Windows did not let ZORV read its usage history."},
           Case{PageIndex::kAppHistory, kUnavailable, core::ProviderState::kUnavailable,
                L"App history is not available", kFailed},
           Case{PageIndex::kInstalledApps, kUnavailable, core::ProviderState::kHealthy,
                L"Scanning installed applications…", L"Reading the machine and current-user application inventory."},
           Case{PageIndex::kInstalledApps, kUnavailable, core::ProviderState::kUnavailable,
                L"No installed applications were reported", kFailed},
           Case{PageIndex::kInstalledApps, kAvailable, core::ProviderState::kHealthy,
                L"No installed applications were reported", L"Windows did not publish any visible uninstall entries."},
       }) {
    const auto snapshot = core::MakeSystemSnapshot();
    const bool of_history = c.page == PageIndex::kAppHistory;
    // The capability and the provider status have to be those of the page under test, and the note
    // in the capability must not be shown in place of the page's own text.
    snapshot->capabilities[of_history ? "appHistory" : "installedApps"] = {c.availability, "the reader's own note"};
    snapshot->providerStatus = {
        {.providerId = of_history ? "windows.appHistory" : "windows.installedApps", .state = c.state}};
    // Installed before the page is selected, so the page shows this case and not the one before
    // it.
    shell.snapshots.InstallFixture(snapshot);
    shell.pages.SelectPage(c.page);
    const auto [title, message] = ShownStatus(shell);
    // The cases share titles and messages, so a failure names the availability and the text that
    // was shown.
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.availability) << " " << message);
    EXPECT_EQ(title, TranslateText(c.title));
    EXPECT_EQ(message, TranslateText(c.message));
    EXPECT_NE(message, c.message) << "not translated";
  }

  // The drivers are read by the page's own worker.
  DriversPage drivers(shell.messages, shell.poll, shell.pages, shell.table, [](const std::stop_token&) {
    return providers::DriverInventoryResult{.message = "The service control manager could not be opened"};
  });
  shell.pages.SelectPage(PageIndex::kDrivers);
  // The result comes back from another thread, so messages have to be pumped until the title
  // changes. The message below is read after that.
  EXPECT_TRUE(tests::TestShell::PumpUntil(
      [&] { return ShownStatus(shell).first == TranslateText(L"Drivers could not be enumerated"); }));
  EXPECT_EQ(ShownStatus(shell).second,
            TranslateText(L"Windows could not list the drivers. Press Refresh to try again."));
  shell.settings.Change([](AppSettings& settings) { settings.applicationLanguage = ""; });
  shell.Close();  // while the drivers page, whose worker it stops, still lives
}

}  // namespace
}  // namespace zorv::host
