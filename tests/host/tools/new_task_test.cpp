#include "host/tools/new_task.h"

#include <gtest/gtest.h>

#include "tests/support/temporary_folder.h"

namespace zorv::host {
namespace {

TEST(NewTask, SplitsACommandIntoFileAndParameters) {
  const tests::TemporaryFolder folder;
  const std::wstring existing = folder / L"with space.txt";
  tests::WriteBytes(existing, "");
  const std::wstring cases[][3] = {
      {L" \t\r\n", L"", L""},
      {L"notepad\t C:\\no such.txt ", L"notepad", L"C:\\no such.txt"},
      {L" \"C:\\a b\\c.exe\"  -x \"y\" ", L"C:\\a b\\c.exe", L"-x \"y\""},
      {L"\"unclosed quote", L"\"unclosed", L"quote"},
      {existing, existing, L""},
  };
  for (const auto& [text, file, parameters] : cases) {
    EXPECT_EQ(SplitCommandText(text).file, file);
    EXPECT_EQ(SplitCommandText(text).parameters, parameters);
  }
}

TEST(NewTask, RunsACommandAsTypedWhenItsVariablesCannotBeExpanded) {
  SetEnvironmentVariableW(L"ZORV_TEST_FOLDER", L"C:\\tools");
  EXPECT_EQ(ExpandCommandText(L"%ZORV_TEST_FOLDER%\\a.exe -x"), L"C:\\tools\\a.exe -x");
  EXPECT_EQ(ExpandCommandText(L"%ZORV_TEST_FOLDER%\\a.exe", [](const std::wstring&) { return std::wstring(); }),
            L"%ZORV_TEST_FOLDER%\\a.exe");
}

}  // namespace
}  // namespace zorv::host
