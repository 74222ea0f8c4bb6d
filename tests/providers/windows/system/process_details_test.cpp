/*
 * Reads arguments, environment and open handles from real child processes. Each of the three lists
 * has its own status, so one can be checked without the others. File names come from a query that
 * a test can replace with one that does not answer. Queries given up on are counted in an object
 * shared by the whole process, so the test that causes them also releases them and waits for the
 * count to reach zero.
 */
#include "providers/windows/system/process_details.h"

#include <gtest/gtest.h>

#include "core/model/lowercase.h"
#include "providers/windows/system/handle_name_queries.h"
#include "tests/support/silent_file_name.h"
#include "tests/support/stand_in/stand_in_process.h"
#include "tests/support/temporary_folder.h"

namespace zorv::providers {
namespace {

using core::DetailsListStatus;
using core::OpenResourceKind;
using core::ProcessOpenResources;
using tests::StandInKind;
using tests::StandInProcess;

// Compares only the end of a name, because what precedes it depends on the machine. The name is
// lowercased first, so `ending` must be lowercase too.
bool Lists(const ProcessOpenResources& details, OpenResourceKind kind, std::string_view ending) {
  return std::ranges::any_of(details.resources, [&](const core::OpenResourceEntry& resource) {
    return resource.kind == kind && core::LowercaseString(resource.name).ends_with(ending);
  });
}

void ExpectNothing(const ProcessOpenResources& details) {
  for (const auto status : {details.argumentStatus, details.environmentStatus, details.resourceStatus}) {
    EXPECT_EQ(status, DetailsListStatus::kUnavailable);
  }
  EXPECT_TRUE(details.arguments.empty() && details.environment.empty() && details.resources.empty());
}

TEST(ProcessDetails, ReadsArgumentsEnvironmentAndHandles) {
  const tests::TemporaryFolder folder;
  // A child copies its parent's environment when it is created, so the variable must be set before
  // that line and can be removed right after it. The accented letters check the conversion from
  // UTF-16 to UTF-8.
  SetEnvironmentVariableW(L"ZZ_STAND_IN", L"žluť");
  const StandInProcess child(StandInKind::kHolder, L'"' + (folder / "held.txt").wstring() + L"\" \"two wörds\"");
  SetEnvironmentVariableW(L"ZZ_STAND_IN", nullptr);

  const ProcessOpenResources details = ReadProcessDetails(child.Key());
  for (const auto status : {details.argumentStatus, details.environmentStatus, details.resourceStatus}) {
    EXPECT_EQ(status, DetailsListStatus::kRead);
  }
  ASSERT_EQ(details.arguments.size(), 4u);
  // The inner quotes keep the space within one argument. Two arguments precede the pair given
  // here, which puts this one at index 3.
  EXPECT_EQ(details.arguments[3], "two wörds");
  EXPECT_EQ(std::ranges::count(details.environment, "ZZ_STAND_IN=žluť"), 1);
  EXPECT_TRUE(Lists(details, OpenResourceKind::kFile, "\\held.txt"));
  EXPECT_TRUE(Lists(details, OpenResourceKind::kPipeOrSocket, "named pipe or socket"));
  EXPECT_TRUE(Lists(details, OpenResourceKind::kRegistryKey, "\\software"));
  for (const auto& resource : details.resources) EXPECT_FALSE(resource.name.starts_with("\\\\?\\")) << resource.name;
}

TEST(ProcessDetails, ListsTheRestWhenAFileGivesNoNameInTime) {
  const tests::TemporaryFolder folder;
  const StandInProcess child(StandInKind::kHolder, L'"' + (folder / "held.txt").wstring() + L'"');
  for (int read = 0; read < 2; ++read) {  // the second asks none of those again, for it would only wait behind them
    const ProcessOpenResources details = ReadProcessDetails(child.Key(), tests::SilentFileName);
    EXPECT_EQ(details.resourceStatus, DetailsListStatus::kRead);
    EXPECT_EQ(details.argumentStatus, DetailsListStatus::kRead);
    // The file is left out, but the list still counts as read and the other handles stay in it.
    EXPECT_FALSE(Lists(details, OpenResourceKind::kFile, "\\held.txt"));
    EXPECT_TRUE(Lists(details, OpenResourceKind::kPipeOrSocket, "named pipe or socket"));
    EXPECT_TRUE(Lists(details, OpenResourceKind::kRegistryKey, "\\software"));
  }
  EXPECT_GE(UnansweredQueries::Everyone()->Count(), 1u);
  SetEvent(tests::SilentFileNameRelease());
  // The released queries end on their own threads, so the count is polled for at least two seconds
  // before the check.
  for (int attempt = 0; attempt < 200 && UnansweredQueries::Everyone()->Count() != 0; ++attempt) Sleep(10);
  EXPECT_EQ(UnansweredQueries::Everyone()->Count(), 0u) << "each query that was given up on ends when it returns";
  // A handle that once gave no answer is asked again when nothing is outstanding.
  EXPECT_TRUE(Lists(ReadProcessDetails(child.Key()), OpenResourceKind::kFile, "\\held.txt"));
}

TEST(ProcessDetails, ListsAtMost512Handles) {
  const StandInProcess child;
  platform::OwnedHandle read_end, write_end;
  ASSERT_TRUE(CreatePipe(read_end.Put(), write_end.Put(), nullptr, 0));
  for (int i = 0; i < 600; ++i) {
    HANDLE in_child = nullptr;
    // `in_child` is a handle value in the child's table and means nothing here, so this process
    // must not close it. It goes when the child ends.
    DuplicateHandle(GetCurrentProcess(), read_end.Get(), child.Handle(), &in_child, 0, FALSE, DUPLICATE_SAME_ACCESS);
  }
  EXPECT_EQ(ReadProcessDetails(child.Key()).resources.size(), 512u);
}

TEST(ProcessDetails, GivesNothingOfAnotherOrAnEndedProcess) {
  const StandInProcess child;
  ExpectNothing(ReadProcessDetails({child.Key().pid, child.Key().startTime - 1}));
  // TerminateProcess returns before the process has ended, hence the wait. The open handle keeps
  // the id from being reused, so the key still fits and only the ending can explain the empty
  // result.
  TerminateProcess(child.Handle(), 0);
  ASSERT_TRUE(child.WaitForExit());
  ExpectNothing(ReadProcessDetails(child.Key()));
}

}  // namespace
}  // namespace zorv::providers
