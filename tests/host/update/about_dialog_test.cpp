#include <gtest/gtest.h>

#include "host/shell/command_ids.h"
#include "tests/support/program/program_profile.h"
#include "tests/support/program/running_program.h"

namespace zorv::tests {
namespace {

TEST(AboutBox, ShowsItsDocumentsAndEscapeClosesOneWindowAtATime) {
  const ProgramProfile profile;
  const RunningProgram program;
  ASSERT_TRUE(program.Window());
  program.PostCommand(host::IDM_ABOUT);
  const HWND about = program.WindowTitled(L"About Ruru Zezidov ZORV");
  ASSERT_TRUE(about);

  const std::tuple<int, const wchar_t*, const wchar_t*> documents[] = {
      {1004, L"Acknowledgements", L"Third-party notices"}, {1006, L"License", L"Ruru Zezidov ZORV"}};
  for (const auto& [button, title, beginning] : documents) {
    ClickButton(about, button);
    const HWND viewer = program.WindowTitled(title);
    const HWND text = FindWindowExW(viewer, nullptr, L"RICHEDIT50W", nullptr);
    ASSERT_TRUE(viewer && text);
    EXPECT_TRUE(TextOf(text).starts_with(beginning));
    PressKey(text, VK_ESCAPE);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindow(viewer) && IsWindowEnabled(about); }));
  }
  PressKey(about, VK_ESCAPE);
  EXPECT_TRUE(WaitUntil([&] { return !IsWindow(about); }));
  EXPECT_EQ(program.Close(), 0U);
}

}  // namespace
}  // namespace zorv::tests
