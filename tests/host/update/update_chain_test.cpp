// The whole update across real processes: an installed program, its updater copy, a site, and a signed installer.
#include <gtest/gtest.h>

#include "core/hash/sha256.h"
#include "host/update/install_location.h"
#include "host/update/installer_hash.h"
#include "host/update/updater_copy.h"
#include "platform/environment.h"
#include "platform/registry.h"
#include "platform/utf.h"
#include "tests/host/update/update_script.h"
#include "tests/support/https/https_server.h"
#include "tests/support/program/program_profile.h"
#include "tests/support/program/running_program.h"
#include "tests/support/temporary_folder.h"

namespace zorv::host {
namespace {

using namespace tests;
namespace fs = std::filesystem;

std::string Signed(const std::string& name) { return ReadBytes(TestProgramPath("signed/" + name + ".exe")); }

std::string Tampered(std::string program) {
  program.at(program.find("This program")) = 't';
  return program;
}

struct Attempt {
  HttpReply reply = {.body = Signed("setup")};
  std::string version = "9.0.2";
  std::string artifact = "/downloads/new setup.exe";
  std::string sha256 = core::Sha256HexDigest(reply.body);
  std::string program = Signed("program");
  std::string mishap;
  int setupExit = 0;
};

class UpdateChain : public testing::Test {
 protected:
  UpdateChain() {
    fs::create_directories(installed_);
    Record(HKEY_CURRENT_USER, installed_);
  }
  ~UpdateChain() override {
    for (const HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) RegDeleteKeyW(root, kInstallRecordKey);
  }

  static void Record(HKEY root, const std::wstring& folder) {
    RegSetKeyValueW(root, kInstallRecordKey, kInstallFolderValue, REG_SZ, folder.c_str(),
                    static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t)));
  }

  // What the programs did, a line each.
  std::string Run(const Attempt& attempt) {
    const fs::path journal = folder_ / "journal";
    const fs::path program = installed_ / "program.exe";
    WriteBytes(journal, "");
    EXPECT_TRUE(WaitUntil([&] { return Remove(program) && Remove(installed_ / "reopened"); }));
    WriteBytes(program, attempt.program);
    site_.Serve("/downloads/new%20setup.exe", attempt.reply);
    _putenv_s(kJournalVariable, journal.string().c_str());
    _putenv_s(kPortVariable, std::to_string(site_.Endpoint().port).c_str());
    _putenv_s(kMishapVariable, attempt.mishap.c_str());
    _putenv_s(kSetupExitVariable, std::to_string(attempt.setupExit).c_str());

    const RunningProgram running(
        platform::Utf8ToWide(attempt.version + " \"" + attempt.artifact + "\" " + attempt.sha256), program);
    WaitUntil([&] {
      const std::string lines = ReadBytes(journal);
      return lines.find("exit ") != std::string::npos || lines == "not started\n";
    });
    const std::string lines = ReadBytes(journal);
    download_kept_ = false;
    std::error_code error;
    for (const auto& attempt_folder : fs::directory_iterator(profile_.Folder() / "Updates", error)) {
      download_kept_ = download_kept_ || fs::exists(attempt_folder.path() / "Setup.exe");
    }
    EXPECT_TRUE(WaitUntil([&] { return Remove(profile_.Folder() / "Updates"); }));
    return lines;
  }

  static bool Remove(const fs::path& path) {
    std::error_code error;
    fs::remove_all(path, error);
    return !fs::exists(path);
  }

  bool Reopened() const {
    return WaitUntil([&] { return fs::exists(installed_ / "reopened"); });
  }

  std::string ClosedAndInstalled(const std::string& scope = "/CURRENTUSER") const {
    return "closed\nsetup </VERYSILENT> </SUPPRESSMSGBOXES> </NORESTART> </RESTARTEXITCODE=3010> <" + scope +
           "> </DIR=" + installed_.string() + ">\n";
  }

  ProgramProfile profile_;
  TemporaryFolder folder_;
  const fs::path installed_ = folder_ / "My Programs";
  HttpsServer site_;
  bool download_kept_ = false;
};

TEST_F(UpdateChain, AGenuineInstallerRunsAndItsExitCodeDecidesTheRest) {
  EXPECT_EQ(Run({}), ClosedAndInstalled() + "exit 0\n");
  EXPECT_TRUE(Reopened());
  EXPECT_TRUE(download_kept_);
  EXPECT_EQ(Run({.setupExit = 2}),
            ClosedAndInstalled() + "Setup could not complete the update. ZORV will reopen.\nexit 1\n");
  EXPECT_TRUE(Reopened());
  EXPECT_EQ(Run({.setupExit = 3010}),
            ClosedAndInstalled() + "Restart Windows to finish installing the update.\nexit 0\n");
  EXPECT_FALSE(fs::exists(installed_ / "reopened"));

  RegDeleteKeyW(HKEY_CURRENT_USER, kInstallRecordKey);
  Record(HKEY_LOCAL_MACHINE, installed_);
  EXPECT_EQ(Run({.setupExit = ERROR_CANCELLED}), ClosedAndInstalled("/ALLUSERS") + "exit 0\n");
  EXPECT_TRUE(Reopened());
}

TEST_F(UpdateChain, AnInstallerThatIsNotTheReleaseNeverRuns) {
  const std::pair<const char*, Attempt> cases[] = {
      {"unsigned", {.reply = {.body = ReadBytes(TestProgramPath("fake_setup.exe"))}}},
      {"tampered", {.reply = {.body = Tampered(Signed("setup"))}}},
      {"untrusted chain", {.mishap = "untrusted"}},
      {"another organization", {.reply = {.body = Signed("other_organization")}}},
      {"a name in another case", {.reply = {.body = Signed("other_name")}}},
      {"another product", {.reply = {.body = Signed("other_product")}}},
      {"another architecture", {.reply = {.body = Signed("arm64")}}},
      {"another version", {.version = "9.0.3"}},
  };
  for (const auto& [name, attempt] : cases) {
    EXPECT_EQ(Run(attempt), "The update's signature or publisher could not be verified.\nexit 1\n") << name;
  }
}

TEST_F(UpdateChain, ADownloadThatDoesNotSucceedIsDeleted) {
  const std::string setup = Signed("setup");
  const std::string failed = "The update download failed. Check your connection and try again.\nexit 1\n";
  site_.Serve("/downloads/moved.exe", {.body = setup});
  const std::tuple<const char*, Attempt, std::string> cases[] = {
      {"wrong hash", {.sha256 = std::string(64, 'a')}, "The update failed its SHA-256 check.\nexit 1\n"},
      {"cut off", {.reply = {.body = setup, .cutAfter = 5000}}, failed},
      {"empty", {.reply = {}}, failed},
      {"redirected",
       {.reply = {.status = 302, .headers = "Location: /downloads/moved.exe\r\n", .body = setup}},
       failed},
      {"cancelled", {.reply = {.body = setup, .stallAfter = 5000}, .mishap = "cancel"}, "exit 0\n"},
      {"no dialog", {.reply = {.body = setup, .stallAfter = 5000}, .mishap = "no dialog"}, "exit 0\n"},
  };
  for (const auto& [name, attempt, outcome] : cases) {
    EXPECT_EQ(Run(attempt), outcome) << name;
    EXPECT_FALSE(download_kept_) << name;
  }
}

TEST_F(UpdateChain, NoUpdaterStartsWithoutTrustInTheProgramAndTheAddress) {
  EXPECT_EQ(Run({.artifact = "https://elsewhere.invalid/downloads/setup.exe"}), "not started\n");
  EXPECT_EQ(Run({.program = Tampered(Signed("program"))}), "not started\n");
  EXPECT_EQ(Run({.mishap = "no publisher"}), "not started\n");
  EXPECT_TRUE(site_.Requests().empty());
}

TEST_F(UpdateChain, AFolderHasAScopeWhenExactlyOneRecordNamesIt) {
  Record(HKEY_CURRENT_USER, (folder_ / "MY PROGRAMS").wstring() + L'\\');
  EXPECT_EQ(InstallScopeOfFolder(installed_), InstallScope::kCurrentUser);
  EXPECT_FALSE(InstallScopeOfFolder(folder_.Path()));
  Record(HKEY_LOCAL_MACHINE, installed_);
  EXPECT_FALSE(InstallScopeOfFolder(installed_));
}

TEST(InstallerHash, RefusesMoreThanTheLargestInstaller) {
  const std::vector<std::byte> piece(1 << 20);
  InstallerHash hash;
  for (std::uint64_t size = 0; size < kMaxInstallerBytes; size += piece.size()) ASSERT_TRUE(hash.Add(piece));
  EXPECT_FALSE(hash.Add(std::span(piece).first(1)));
}

TEST(UpdateOrder, SurvivesTheCommandLineAndRefusesAMalformedOne) {
  const UpdateOrder order{.parent = {.pid = 4'000'000'000, .startTime = 1ULL << 60},
                          .release = {.version = R"(a\" b)", .artifact = R"(c:\d e\)", .sha256 = "é"},
                          .mainWindow = reinterpret_cast<HWND>(~0ULL)};
  std::vector arguments = platform::SplitCommandLine((L"zorv " + FormatUpdateOrder(order)).c_str());
  arguments.erase(arguments.begin());
  const std::optional read = ParseUpdateOrder(arguments);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->parent, order.parent);
  EXPECT_EQ(read->release.version, order.release.version);
  EXPECT_EQ(read->release.artifact, order.release.artifact);
  EXPECT_EQ(read->release.sha256, "");
  EXPECT_EQ(read->mainWindow, order.mainWindow);

  EXPECT_FALSE(ParseUpdateOrder(std::span(arguments).first(7)));
  for (const wchar_t* const pid : {L"", L"-1", L"12x", L"4294967296"}) {
    arguments[1] = pid;
    EXPECT_FALSE(ParseUpdateOrder(arguments)) << pid;
  }
}

TEST(UpdateOrder, TheUnsignedProgramRefusesToBeTheUpdater) {
  const ProgramProfile profile;
  EXPECT_EQ(RunSelfTest(L"--install-update 4 1 9.0.2 /downloads/a.exe 00 1 en"), 1U);
}

}  // namespace
}  // namespace zorv::host
