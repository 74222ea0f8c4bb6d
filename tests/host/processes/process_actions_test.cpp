/*
 * Runs the End task command and the management queue against a fake machine, with a message
 * function that records each text and answers Yes. A command takes its processes from the selected
 * table row, asks, and queues a job that runs on another thread; the outcome comes back through
 * the shell's messages. Tests therefore have to pump until the expected effect is there before
 * they check it.
 */
#include "host/actions/process_actions.h"

#include <gtest/gtest.h>

#include <future>

#include "host/actions/management_queue.h"
#include "host/shell/followed_mark.h"
#include "tests/support/shell/test_shell.h"

namespace zorv::tests {
namespace {

using namespace host;

// Process 8 refuses, and process 12 has gone.
struct FakeMachine final : core::IProcessResolver, core::IActionBackend {
  // Resolving succeeds for any key, so the failures in these tests come from Execute.
  core::ResolveResult Resolve(const core::ProcessKey& key) override {
    return {core::ResolveStatus::kResolved, std::make_shared<core::ResolvedProcess>(key)};
  }
  // Records the process before deciding, so refused and vanished ones are listed too. Any pid
  // other than 4 and 8 counts as gone.
  core::ActionResult Execute(const core::ResolvedProcess& process, const core::ActionRequest&) override {
    actedOn.push_back(process.Key().pid);
    if (actedOn.back() == 4) return core::MakeActionSuccess();
    return {actedOn.back() == 8 ? core::ActionStatus::kAccessDenied : core::ActionStatus::kTargetGone};
  }

  std::vector<std::uint32_t> actedOn;
};

struct EmptyPage final : TablePage {
  EmptyPage() : TablePage({}) {}
  void Refresh() override {}
};

class Actions : public testing::Test {
 protected:
  // Closes the shell while the queue and the actions, which hold references to it, still exist.
  ~Actions() override { shell_.Close(); }

  TestShell shell_;
  FakeMachine machine_;
  core::ActionDispatcher dispatcher_{machine_, machine_};
  std::vector<std::wstring> shown_;
  // Lets a test change the shell while a message is open, as a refresh could behind a real dialog.
  // It runs for reports as well as for questions.
  std::function<void()> while_asking_ = [] {};
  // Has to be declared before jobs_ and actions_, which are both built with it.
  ShowUserMessage show_ = [this](const UserMessage& message, std::wstring_view) {
    shown_.push_back(message.text);
    while_asking_();
    return IDYES;
  };
  ManagementQueue jobs_{shell_.messages, shell_.poll, shell_.snapshots, shell_.pages, show_};
  ProcessActions actions_{shell_.messages, shell_.settings, shell_.snapshots, shell_.pages,
                          shell_.table,    jobs_,           dispatcher_,      show_};
  EmptyPage page_;
};

TEST_F(Actions, YesEndsExactlyTheProcessesAskedAboutAndReportsTheFirstFailure) {
  shell_.pages.AddPage(PageIndex::kProcesses, page_);
  shell_.Show(PageIndex::kProcesses);
  const TableColumn columns[] = {{L"Name", 100}};
  const auto show_app = [&](std::vector<core::ProcessKey> members) {
    shell_.table.SetTableRows(page_, columns, {{.key = L"app", .cells = {L"App"}, .processes = std::move(members)}});
  };
  // One row stands for three processes, given out of order to show that they are ended in order of
  // pid.
  show_app({{12, 1}, {4, 1}, {8, 1}});
  shell_.table.SelectRow(L"app");
  // Replaces the row before Yes is returned: 8 and 12 leave it and 16 joins. Reading the selection
  // again after the answer would end 4 and 16 instead.
  while_asking_ = [&] { show_app({{4, 1}, {16, 1}}); };

  actions_.ConfirmEndTask();
  // The first message is the question and the second the report, which comes once the job is done.
  ASSERT_TRUE(shell_.PumpUntil([&] { return shown_.size() == 2; }));
  EXPECT_TRUE(shown_[0].starts_with(L"End 3 selected processes?"));
  // 4 succeeds and 8 is refused before 12 turns out to be gone, so the refusal is the one
  // reported.
  EXPECT_EQ(shown_[1], L"Access was denied by Windows.");
  EXPECT_EQ(machine_.actedOn, (std::vector<std::uint32_t>{4, 8, 12}));
}

// The Connections page offers the process menu too, though its rows do not stand for processes as far as Delete goes.
TEST_F(Actions, EndTaskOfAnyProcessMenuNamesTheProcessAsTheUserKnowsIt) {
  shell_.pages.AddPage(PageIndex::kConnections, page_);
  shell_.Show(PageIndex::kConnections);
  const TableColumn columns[] = {{L"Name", 100}};
  // The cell carries the mark of a followed process before the name, and the question has to leave
  // it out.
  shell_.table.SetTableRows(
      page_, columns, {{.key = L"followed", .cells = {std::wstring(kFollowedMark) + L"app.exe"}, .process = {{4, 1}}}});
  shell_.table.SelectRow(L"followed");

  actions_.ConfirmEndTask();
  ASSERT_TRUE(shell_.PumpUntil([&] { return !machine_.actedOn.empty(); }));
  EXPECT_TRUE(shown_.at(0).starts_with(L"End app.exe?\r\n\r\n")) << shown_[0];
  EXPECT_EQ(machine_.actedOn, (std::vector<std::uint32_t>{4}));
}

TEST_F(Actions, EightJobsWaitBehindTheRunningOneAndRunInOrderEvenIfItThrows) {
  std::promise<void> started, released;
  jobs_.QueueManagementJob({L"First", [&](const std::stop_token&) -> core::ActionResult {
                              started.set_value();
                              released.get_future().wait();
                              throw std::runtime_error("failed");
                            }});
  // Waits until the first job is running, so that it no longer takes up one of the eight waiting
  // places.
  started.get_future().wait();
  std::vector<int> finished;
  // Jobs 0 to 7 fill the queue and job 8 is turned away with false.
  for (int job = 0; job < 9; ++job) {
    EXPECT_EQ(jobs_.QueueManagementJob({L"Next", [](const std::stop_token&) { return core::MakeActionSuccess(); },
                                        [&, job](const core::ActionResult&) { finished.push_back(job); }}),
              job < 8);
  }
  released.set_value();
  ASSERT_TRUE(shell_.PumpUntil([&] { return finished.size() == 8; }));
  EXPECT_TRUE(std::ranges::is_sorted(finished));
  // The refusal is shown at once, while the first job is still blocked. The exception becomes an
  // ordinary failure message after the release and does not stop the jobs behind it.
  EXPECT_EQ(shown_, (std::vector<std::wstring>{L"Another management operation is still pending.",
                                               L"Windows could not complete the operation."}));
}

}  // namespace
}  // namespace zorv::tests
