#include "host/actions/process_tools.h"

#include <gtest/gtest.h>

#include "host/actions/memory_dump.h"
#include "host/actions/wait_chain.h"
#include "host/shell/row_commands.h"
#include "tests/support/stand_in/stand_in_process.h"
#include "tests/support/temporary_folder.h"

namespace zorv::tests {
namespace {

using namespace host;

TEST(ProcessTools, AffinityKeepsOneProcessorAndSparesAProcessThatTookOverTheId) {
  const StandInProcess process;
  const core::ProcessKey key = process.Key();
  // Starts from one processor, so that a change that must not happen would show in the mask.
  ASSERT_TRUE(SetProcessAffinityMask(process.Handle(), 1));
  EXPECT_EQ(ChangeAffinity(key, 0).value().text, L"At least one processor must remain selected.");
  // The same pid with another start time is another process, so the one asked for is reported as
  // gone.
  EXPECT_EQ(ChangeAffinity({key.pid, key.startTime + 1}, std::nullopt), ProcessGoneMessage());
  // A callback that answers false stops the change, and the mask read next is still 1.
  EXPECT_TRUE(ChangeAffinity(key, std::nullopt, [] { return false; }));
  EXPECT_EQ(ReadAffinity(key).value().process, 1U);

  EXPECT_FALSE(ChangeAffinity(key, std::nullopt));
  EXPECT_EQ(ReadAffinity(key).value().process, ReadAffinity(key).value().system);
}

TEST(ProcessTools, ARefusalIsNotTakenForAnExit) {
  EXPECT_EQ(DescribeOpenFailure({.error = ERROR_ACCESS_DENIED}).text, L"Access was denied by Windows.");
}

TEST(ProcessTools, WaitChainsAreCountedAndAnIncompleteCountSaysSo) {
  const StandInProcess process;
  const auto analyze = [&](WaitChain chain) {
    return AnalyzeWaitChains(process.Key(), [&](DWORD) { return chain; }, {});
  };
  // The single chain is counted both as blocked and as a cycle.
  EXPECT_EQ(analyze({.isCycle = true, .nodes = {WctStatusBlocked}}),
            UserMessage(L"Threads analyzed: 1\r\nBlocked wait chains: 1\r\nDeadlock cycles: 1", MB_ICONWARNING));
  EXPECT_NE(analyze({.error = ERROR_MORE_DATA}).text.find(L"truncated: 1\r\n\r\nNot every"), std::wstring::npos);
  EXPECT_TRUE(analyze({.error = ERROR_ACCESS_DENIED}).text.starts_with(L"None of"));
  // An empty function in place of the analyzer is reported, not called.
  EXPECT_TRUE(AnalyzeWaitChains(process.Key(), {}, {}).text.starts_with(L"Windows could not start"));
}

TEST(ProcessTools, ADumpIsCompleteOrAbsentAndNeverReplacesAFile) {
  const TemporaryFolder folder;
  const std::filesystem::path path = folder / "a.dmp";
  // The writer's error is an HRESULT held in a DWORD, the form that MiniDumpWriteDump leaves as
  // the last error. It has to be recognized as a denial.
  EXPECT_EQ(CreateDumpFile(path, [](HANDLE) { return static_cast<DWORD>(E_ACCESSDENIED); }).status,
            core::ActionStatus::kAccessDenied);
  EXPECT_FALSE(exists(path));
  const DumpWriter succeed = [](HANDLE) { return DWORD{0}; };
  EXPECT_TRUE(CreateDumpFile(path, succeed).outputPath);
  EXPECT_EQ(CreateDumpFile(path, succeed).status, core::ActionStatus::kFailed);
  EXPECT_TRUE(exists(path));
}

TEST(RowCommands, FindTheFileOfAStartupItemAndEncodeASearch) {
  using enum core::StartupItemKind;
  // A startup folder's entry is the path itself, spaces and all. A Run key holds a command line,
  // which is cut at the closing quote or, without quotes, at the first space here.
  EXPECT_EQ(TargetFilePath({.kind = kUserFolder, .command = "C:\\A B\\c.lnk"}), L"C:\\A B\\c.lnk");
  EXPECT_EQ(TargetFilePath({.kind = kUserRunKey, .command = "\"C:\\A B\\c.exe\" /x"}), L"C:\\A B\\c.exe");
  EXPECT_EQ(TargetFilePath({.kind = kUserRunKey, .command = "C:\\c.exe /x"}), L"C:\\c.exe");
  // é becomes its two UTF-8 bytes, C3 and A9, while - and ~ need no escape.
  EXPECT_TRUE(MakeSearchUrl(L"a &é-~").ends_with(L"/search?q=a%20%26%C3%A9-~"));
}

}  // namespace
}  // namespace zorv::tests
