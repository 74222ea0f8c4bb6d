/*
 * Runs argument lists through the screensaver's command line parser and compares the mode, window
 * handle and manual flag, or just kInvalid for those it must refuse.
 */
#include "screensaver/command_line.h"

#include <gtest/gtest.h>

#include <vector>

namespace zorv::host::screensaver {
namespace {

using enum ScreenSaverMode;
using Arguments = std::vector<std::wstring>;

TEST(ScreenSaverCommandLine, ReadsEveryForm) {
  const std::pair<Arguments, ScreenSaverCommandLine> cases[] = {
      {{}, {kConfigure}},
      {{L"/c"}, {kConfigure}},
      {{L"/c:0"}, {kConfigure}},
      {{L"/C", L"1234"}, {kConfigure, 1234}},
      {{L"-p", L"1234"}, {kPreview, 1234}},
      {{L"/P:18446744073709551615"}, {kPreview, UINT64_MAX}},
      {{L"/S"}, {kRun}},
      {{L"/s", L"--manual"}, {kRun, 0, true}},
  };
  for (const auto& [arguments, expected] : cases) {
    EXPECT_EQ(ParseScreenSaverCommandLine(arguments), expected) << testing::PrintToString(arguments);
  }
}

TEST(ScreenSaverCommandLine, RefusesTheRest) {
  // A preview needs a nonzero handle, though /c:0 is accepted. The number ending in 616 is one too
  // large, and --manual must be in lower case.
  const Arguments cases[] = {{L"/p"},   {L"/p", L"0"},        {L"/p", L"12x"}, {L"/p", L"-5"},
                             {L"/c:"},  {L"/p:1", L"2"},      {L"/c", L""},    {L"/p:18446744073709551616"},
                             {L"/s:1"}, {L"/s", L"--Manual"}, {L"s"},          {L"/x"}};
  for (const Arguments& arguments : cases) {
    EXPECT_EQ(ParseScreenSaverCommandLine(arguments).mode, kInvalid) << testing::PrintToString(arguments);
  }
}

}  // namespace
}  // namespace zorv::host::screensaver
