// Ending a process in the real program, as a user would.
#include <gtest/gtest.h>

#include "host/pages/processes/process_rows.h"
#include "host/shell/control_ids.h"
#include "tests/support/program/program_profile.h"
#include "tests/support/program/running_program.h"
#include "tests/support/stand_in/stand_in_process.h"

namespace zorv::tests {
namespace {

using namespace host;

TEST(ProcessesInTheProgram, DeleteEndsTheFoundProcessOnlyAfterYesAndItsRowFades) {
  const ProgramProfile profile;
  // Two processes of the same kind, told apart by pid, show that ending the selected one leaves
  // the other alone.
  const StandInProcess target, bystander;
  const std::wstring pid = std::to_wstring(target.Key().pid);
  const RunningProgram program(L"--start-page=processes");
  program.Search(L"STAND_IN");
  // Reads the table afresh at each call, since rows can move. An empty string means that no row
  // has this pid.
  const auto target_status = [&] {
    for (int row = 0; row < program.TableRowCount(); ++row) {
      if (program.TableCell(row, process_column::kPid) == pid) return program.TableCell(row, process_column::kStatus);
    }
    return std::wstring();
  };
  // Returns nothing, because the ASSERT macros need a void function.
  const auto press_delete_and = [&](int answer) {
    ASSERT_TRUE(program.SelectTableRow(process_column::kPid, pid));
    PressKey(program.Control(IDC_TABLE), VK_DELETE);
    const HWND question = program.WindowTitled(L"End task");
    ASSERT_TRUE(question);
    ClickButton(question, answer);
    // Waits for the question to go, so that the next call cannot find the old window by its title.
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(question); }));
  };

  press_delete_and(IDNO);
  // After No, the process must still be running half a second later.
  EXPECT_FALSE(target.WaitForExit(500));
  press_delete_and(IDYES);
  EXPECT_TRUE(target.WaitForExit());
  // The order matters: the row has to be seen as Exited before its absence counts.
  EXPECT_TRUE(WaitUntil([&] { return target_status() == L"Exited"; }));
  EXPECT_TRUE(WaitUntil([&] { return target_status().empty(); }));
  EXPECT_TRUE(bystander.IsRunning());
}

TEST(ProcessesInTheProgram, PassesTheFilterCheck) {
  const ProgramProfile profile;
  // The program runs a check of its own, and 0 is its success.
  EXPECT_EQ(RunSelfTest(L"--verify-process-filter"), 0U);
}

}  // namespace
}  // namespace zorv::tests
