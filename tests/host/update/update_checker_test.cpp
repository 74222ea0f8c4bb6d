#include "host/update/update_checker.h"

#include <gtest/gtest.h>

#include <knownfolders.h>
#include <softpub.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <semaphore>
#include <set>
#include <thread>

#include "host/shell/command_ids.h"
#include "host/update/install_location.h"
#include "platform/environment.h"
#include "platform/utf.h"
#include "tests/support/https/https_server.h"
#include "tests/support/locations.h"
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
  // One that this copy of the program could install, which the user accepts.
  void OfferInstallableRelease() {
    site_.Serve(kOwnManifest,
                {.body = R"({"platform":"Windows","version":"99.1","artifact":"/downloads/a.exe","sha256":")" +
                         std::string(64, 'a') + "\"}"});
    answer_ = IDYES;
    CheckByHand();
  }
  std::string Outcome() {
    EXPECT_TRUE(shell_.messages.IsTimerRunning(IDT_BACKGROUND_POLL));
    EXPECT_TRUE(TestShell::PumpUntil([&] { return !shell_.messages.IsTimerRunning(IDT_BACKGROUND_POLL); }));
    return std::exchange(shown_, {});
  }

  HttpsServer site_;
  TestShell shell_;
  std::string shown_;
  int answer_ = IDNO;
  UpdateChecker::StartUpdater start_updater_ = [](HWND, const ReleaseChannel&, std::string_view,
                                                  const std::stop_token&) { return false; };
  UpdateChecker checker_{shell_.messages,
                         shell_.poll,
                         shell_.settings,
                         shell_.menus,
                         site_.Endpoint(),
                         [this](HWND, std::wstring_view text, std::wstring_view, UINT) {
                           shown_ += platform::ToUtf8(text) + "|";
                           return answer_;
                         },
                         [this](const auto&... arguments) { return start_updater_(arguments...); }};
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
  start_updater_ = [&](HWND, const ReleaseChannel&, std::string_view, const std::stop_token&) {
    starter_thread = GetCurrentThreadId();
    revocation_answered.try_acquire_for(std::chrono::seconds(5));
    return false;
  };
  OfferInstallableRelease();
  ASSERT_TRUE(TestShell::PumpUntil([&] { return starter_thread != 0; })) << shown_;
  EXPECT_NE(starter_thread, GetCurrentThreadId());
  EXPECT_EQ(shown_, "ZORV 99.1 is available.\n\nDownload and install this update? ZORV will close and reopen.|");
  CheckByHand();  // makes no second offer while the first is taken up

  revocation_answered.release();
  EXPECT_EQ(Outcome(),
            "ZORV 99.1 is available.\n\nDownload and install this update? ZORV will close and reopen.|"
            "ZORV could not start the update installer. Please try again.|");
}

// Stands in for a revocation server that takes its time and then finds nothing revoked, so that the program's own
// signature counts as that of a signed copy.
class SlowRevocationServer {
 public:
  Publisher TrustingPublisher() const {
    return {.name = "Test Publisher", .verifyTrust = [state = state_](HWND window, GUID* action, void* data) {
              auto* const trust = static_cast<WINTRUST_DATA*>(data);
              if (trust->dwStateAction == WTD_STATEACTION_VERIFY) {
                state->asked = true;
                state->answer.try_acquire_for(std::chrono::seconds(10));
                trust->pFile = &state->signedProgram;
              }
              return WinVerifyTrust(window, action, data);
            }};
  }
  // Once for each question.
  bool Asked() const { return state_->asked.exchange(false); }
  void Answer() const { state_->answer.release(); }

 private:
  // The thread that asks may outlive the test.
  struct State {
    std::atomic<bool> asked = false;
    std::binary_semaphore answer{0};
    std::wstring path = TestProgramPath("signed/program.exe").wstring();
    WINTRUST_FILE_INFO signedProgram{.cbStruct = sizeof(WINTRUST_FILE_INFO), .pcwszFilePath = path.c_str()};
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

std::set<std::filesystem::path> UpdateAttempts() {
  std::set<std::filesystem::path> attempts;
  std::error_code error;
  const std::filesystem::path updates =
      std::filesystem::path(platform::KnownFolder(FOLDERID_LocalAppData)) / "ZORV" / "Updates";
  for (const auto& attempt : std::filesystem::directory_iterator(updates, error)) attempts.insert(attempt.path());
  return attempts;
}

// What the starts of the updater note, shared with them: the job that runs one may outlive the test when it fails.
struct UpdaterStarts {
  std::mutex mutex;
  std::vector<std::filesystem::path> started;
  std::binary_semaphore ended{0};

  std::size_t Count() {
    const std::scoped_lock lock(mutex);
    return started.size();
  }
  void Note(const std::wstring& image) {
    const std::scoped_lock lock(mutex);
    started.emplace_back(image);
  }
};

// Starts the real updater copy with `launch` standing in for CreateProcess.
UpdateChecker::StartUpdater StartingUpdaterCopy(const std::shared_ptr<UpdaterStarts>& starts, Publisher publisher,
                                                std::function<bool(const std::wstring& image)> launch) {
  return [starts, publisher = std::move(publisher), launch = std::move(launch)](
             HWND window, const ReleaseChannel& release, std::string_view language, const std::stop_token& stop) {
    const UpdaterLaunch how = {
        .publisher = publisher,
        .launch = [&launch](const std::wstring& image, const std::wstring&) { return launch(image); }};
    const bool launched = StartUpdaterCopy(window, release, language, how, stop);
    starts->ended.release();
    return launched;
  };
}

void RemoveNewAttempts(const std::set<std::filesystem::path>& earlier_attempts) {
  for (const auto& attempt : UpdateAttempts()) {
    if (!earlier_attempts.contains(attempt)) std::filesystem::remove_all(attempt);
  }
}

TEST_F(UpdateCheckerTest, NothingIsCopiedOrStartedOnceTheWindowHasClosed) {
  const InstalledHere installed;
  const std::set<std::filesystem::path> earlier_attempts = UpdateAttempts();
  const auto starts = std::make_shared<UpdaterStarts>();
  const SlowRevocationServer revocations;
  start_updater_ = StartingUpdaterCopy(starts, revocations.TrustingPublisher(), [starts](const std::wstring& image) {
    starts->Note(image);
    return true;
  });

  revocations.Answer();
  OfferInstallableRelease();
  EXPECT_EQ(Outcome(), "ZORV 99.1 is available.\n\nDownload and install this update? ZORV will close and reopen.|");
  ASSERT_EQ(starts->Count(), 1U);
  EXPECT_TRUE(std::filesystem::exists(starts->started.front())) << "the answer is that of a signed program";
  std::filesystem::remove_all(starts->started.front().parent_path());
  ASSERT_TRUE(starts->ended.try_acquire());
  ASSERT_TRUE(revocations.Asked());

  OfferInstallableRelease();
  ASSERT_TRUE(TestShell::PumpUntil([&] { return revocations.Asked(); }));
  shell_.Close();
  const bool ended_at_once = starts->ended.try_acquire_for(std::chrono::seconds(2));
  EXPECT_TRUE(ended_at_once) << "the exit waits for the revocation server";
  revocations.Answer();
  if (!ended_at_once) starts->ended.try_acquire_for(std::chrono::seconds(10));  // a start that goes on
  EXPECT_EQ(starts->Count(), 1U);
  EXPECT_EQ(UpdateAttempts(), earlier_attempts);
  RemoveNewAttempts(earlier_attempts);
}

// The window closes while CreateProcess runs: its stop must wait for the start to end, or an updater would start
// after it for a program that the user has closed.
TEST_F(UpdateCheckerTest, AWindowThatClosesAsTheUpdaterStartsWaitsUntilItHasStarted) {
  const InstalledHere installed;
  const std::set<std::filesystem::path> earlier_attempts = UpdateAttempts();
  const auto starts = std::make_shared<UpdaterStarts>();
  const SlowRevocationServer revocations;
  const HWND window = shell_.messages.Window();
  start_updater_ =
      StartingUpdaterCopy(starts, revocations.TrustingPublisher(), [starts, window](const std::wstring& image) {
        PostMessageW(window, WM_CLOSE, 0, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // time enough for a close that does not wait
        starts->Note(image);
        return true;
      });
  const auto started_at_close = std::make_shared<std::optional<std::size_t>>();
  shell_.messages.OnShutdown([starts, started_at_close] { *started_at_close = starts->Count(); });  // after the stop

  revocations.Answer();
  OfferInstallableRelease();
  ASSERT_TRUE(TestShell::PumpUntil([&] { return shell_.messages.IsShuttingDown(); }));
  ASSERT_TRUE(starts->ended.try_acquire_for(std::chrono::seconds(10)));
  EXPECT_EQ(*started_at_close, 1U);
  EXPECT_EQ(starts->Count(), 1U);
  RemoveNewAttempts(earlier_attempts);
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
