#include "host/update/update_checker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <semaphore>

#include "host/shell/command_ids.h"
#include "host/update/install_location.h"
#include "platform/environment.h"
#include "platform/utf.h"
#include "tests/support/https/https_server.h"
#include "tests/support/shell/test_shell.h"

namespace zorv::host {
namespace {

using namespace tests;

const std::string kOwnManifest = "/downloads/release-windows-x64.json";
const std::string kGenericManifest = "/downloads/release-windows.json";
const std::string kNewRelease = R"({"platform":"Windows","version":"99.1","artifact":"/downloads/a.exe"})";

TEST(CheckForUpdate, FallsBackToTheGenericManifestAndSaysWhyThatFailed) {
  HttpsServer site;
  const auto check = [&](HttpReply reply) {
    site.Serve(kGenericManifest, std::move(reply));
    return CheckForUpdate(site.Endpoint(), {1}, {});
  };
  EXPECT_EQ(check({.body = kNewRelease}).version, "99.1");
  EXPECT_EQ(check({.status = 404}).error,
            "Update manifest not found on the server (HTTP 404; manifest response). URL: " +
                std::string(UpdateSiteOrigin()) + kGenericManifest);
  const std::pair<HttpReply, std::string> cases[] = {
      {{.status = 302, .headers = "Location: /other\r\n"}, "Update server returned an HTTP error (HTTP 302;"},
      {{}, "The update server returned an empty manifest."},
      {{.zeroBytes = 70'000}, "Update manifest exceeds the 64 KiB limit."},
      {{.body = kNewRelease + "  ", .cutAfter = kNewRelease.size()}, "Windows update request failed"},
  };
  for (const auto& [reply, beginning] : cases) EXPECT_EQ(check(reply).error.substr(0, beginning.size()), beginning);
}

TEST(CheckForUpdate, BelievesNoSiteWithAnUnknownCertificate) {
  HttpsServer site(CertificateTrust::kUnknownAuthority);
  site.Serve(kOwnManifest, {.body = kNewRelease});
  EXPECT_EQ(CheckForUpdate(site.Endpoint(), {1}, {}).status, UpdateCheckStatus::kFailed);
}

class UpdateCheckerTest : public testing::Test {
 protected:
  ~UpdateCheckerTest() override { shell_.Close(); }

  void FireTimer() { SendMessageW(shell_.messages.Window(), WM_TIMER, IDT_UPDATE_CHECK, 0); }
  void CheckAutomatically() {
    checker_.ScheduleAutomaticCheck();
    FireTimer();
  }
  void CheckByHand() { shell_.messages.RunCommand(IDM_CHECK_FOR_UPDATES); }
  std::string Outcome() {
    EXPECT_TRUE(shell_.messages.IsTimerRunning(IDT_BACKGROUND_POLL));
    EXPECT_TRUE(TestShell::PumpUntil([&] { return !shell_.messages.IsTimerRunning(IDT_BACKGROUND_POLL); }));
    return std::exchange(shown_, {});
  }

  HttpsServer site_;
  TestShell shell_;
  std::string shown_;
  int answer_ = IDNO;
  std::function<bool()> start_updater_ = [] { return false; };
  UpdateChecker checker_{shell_.messages,
                         shell_.poll,
                         shell_.settings,
                         shell_.menus,
                         site_.Endpoint(),
                         [this](HWND, std::wstring_view text, std::wstring_view, UINT) {
                           shown_ += platform::ToUtf8(text) + "|";
                           return answer_;
                         },
                         [this](HWND, const ReleaseChannel&, std::string_view) { return start_updater_(); }};
};

// As the installer records it, naming the folder of this test program.
class InstalledHere {
 public:
  InstalledHere() {
    const std::wstring folder = std::filesystem::path(platform::ProgramPath()).parent_path().wstring();
    RegSetKeyValueW(HKEY_CURRENT_USER, kInstallRecordKey, kInstallFolderValue, REG_SZ, folder.c_str(),
                    static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t)));
  }
  InstalledHere(const InstalledHere&) = delete;
  InstalledHere& operator=(const InstalledHere&) = delete;
  ~InstalledHere() { RegDeleteKeyW(HKEY_CURRENT_USER, kInstallRecordKey); }
};

TEST_F(UpdateCheckerTest, TheAutomaticCheckSpeaksOnlyOfANewRelease) {
  CheckAutomatically();
  EXPECT_EQ(Outcome(), "");
  CheckByHand();
  EXPECT_TRUE(Outcome().starts_with("ZORV could not check for updates.\n\nUpdate manifest not found"));

  site_.Serve(kOwnManifest, {.body = R"({"platform":"Windows","version":"1"})"});
  CheckAutomatically();
  EXPECT_EQ(Outcome(), "");
  CheckAutomatically();
  CheckByHand();
  EXPECT_EQ(Outcome(), "You are running the current release.|");

  site_.Serve(kOwnManifest, {.body = kNewRelease});
  CheckAutomatically();
  EXPECT_EQ(Outcome(), "ZORV 99.1 is available.\n\nOpen the ZORV download page?|");
}

// Its own signature check looks for revocations, and the servers may be slow or out of reach.
TEST_F(UpdateCheckerTest, TheWindowAnswersWhileTheUpdaterStarts) {
  const InstalledHere installed;
  std::atomic<DWORD> starter_thread = 0;
  std::binary_semaphore revocation_answered(0);
  start_updater_ = [&] {
    starter_thread = GetCurrentThreadId();
    revocation_answered.try_acquire_for(std::chrono::seconds(5));
    return false;
  };
  site_.Serve(kOwnManifest,
              {.body = R"({"platform":"Windows","version":"99.1","artifact":"/downloads/a.exe","sha256":")" +
                       std::string(64, 'a') + "\"}"});
  answer_ = IDYES;
  CheckByHand();
  ASSERT_TRUE(TestShell::PumpUntil([&] { return starter_thread != 0; })) << shown_;
  EXPECT_NE(starter_thread, GetCurrentThreadId());
  EXPECT_EQ(shown_, "ZORV 99.1 is available.\n\nDownload and install this update? ZORV will close and reopen.|");
  CheckByHand();  // makes no second offer while the first is taken up

  revocation_answered.release();
  EXPECT_EQ(Outcome(),
            "ZORV 99.1 is available.\n\nDownload and install this update? ZORV will close and reopen.|"
            "ZORV could not start the update installer. Please try again.|");
}

TEST_F(UpdateCheckerTest, TheSettingAndAManualCheckCallOffTheAutomaticOne) {
  const auto pending = [&] { return shell_.messages.IsTimerRunning(IDT_UPDATE_CHECK); };
  site_.Serve(kOwnManifest, {.stallAtOnce = true});
  checker_.ScheduleAutomaticCheck();
  EXPECT_TRUE(pending());
  CheckByHand();
  EXPECT_FALSE(pending());

  checker_.ScheduleAutomaticCheck();
  shell_.settings.Change([](AppSettings& settings) { settings.checkForUpdatesOnStart = false; });
  EXPECT_FALSE(pending());
  checker_.ScheduleAutomaticCheck();
  EXPECT_FALSE(pending());
}

}  // namespace
}  // namespace zorv::host
