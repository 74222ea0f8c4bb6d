// The replacement's registry entry, in a scratch key of the user's.
#include <gtest/gtest.h>

#include <map>

#include "host/tools/replacement/replacement_command.h"
#include "host/tools/replacement/replacement_switch.h"
#include "platform/registry.h"

namespace zorv::host {
namespace {

using platform::RegistryKey;
using Values = std::map<std::wstring, std::wstring>;
using enum ReplacementState;

const std::wstring kId = L"{59BC1AD8-2F3D-4F72-BCB7-2D9561A62D38}";
const std::wstring kHere = LR"("C:\Program Files\Z\zorv.exe")", kOld = LR"("C:\Program Files\Old\zorv.exe")";
const ProgramCopy kCopy{LR"(C:\Program Files\Z\zorv.exe)", kHere};

Values Entry(const std::wstring& debugger, const std::wstring& copy, const std::wstring& mark = kId) {
  return {{L"Debugger", debugger}, {L"ZORV.Debugger", copy}, {L"ZORV.Owner", mark}};
}

class ReplacementEntryTest : public testing::Test {
 protected:
  ~ReplacementEntryTest() override { Arrange({}); }

  void Arrange(const Values& values) const {
    RegDeleteKeyW(key_.root, key_.path);
    for (const auto& [name, text] : values) {
      RegSetKeyValueW(key_.root, key_.path, name.c_str(), REG_SZ, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    }
  }
  Values Stored() const {
    const RegistryKey key = RegistryKey::Open(key_.root, key_.path);
    Values values;
    for (std::wstring name; key && key.ValueName(values.size(), name) == ERROR_SUCCESS;) {
      values[name] = key.ReadText(name.c_str()).value_or(L"?");
    }
    EXPECT_EQ(static_cast<bool>(key), !values.empty()) << "an empty key was left behind";
    return values;
  }

  IfeoKey key_{HKEY_CURRENT_USER, LR"(Software\ZorvReplacementTest)"};
};

TEST_F(ReplacementEntryTest, ChangesOnlyWhatIsItsOwn) {
  constexpr LSTATUS kRefused = ERROR_ALREADY_EXISTS;
  const Values other{{L"GlobalFlag", L"2"}}, foreign{{L"Debugger", L"other.exe"}};
  Values shared = Entry(kHere, kHere);
  shared.insert(*other.begin());
  const struct {
    const char* name;
    Values before;
    ReplacementState state;
    std::optional<Values> disabled, uninstalled;  // nothing when refused
  } cases[] = {
      {"no key", {}, kOff, Values{}, Values{}},
      {"enabled", Entry(kHere, kHere), kEnabled, Values{}, Values{}},
      {"other case", Entry(LR"("c:\program files\z\ZORV.EXE")", kHere), kEnabled, Values{}, Values{}},
      {"another copy", Entry(kOld, kOld), kStale, Values{}, Values{}},
      {"only the mark", {{L"ZORV.Owner", kId}}, kStale, Values{}, Values{}},
      {"another value", other, kForeign, std::nullopt, other},
      {"ours beside another value", shared, kForeign, other, other},
      {"another debugger", foreign, kForeign, std::nullopt, foreign},
      {"taken over", Entry(L"other.exe", kHere), kForeign, std::nullopt, foreign},
      {"no copy", {{L"Debugger", kOld}, {L"ZORV.Owner", kId}}, kForeign, std::nullopt, std::nullopt},
      {"mark in lower case", Entry(kHere, kHere, L"{59bc1ad8-2f3d-4f72-bcb7-2d9561a62d38}"), kForeign, std::nullopt,
       std::nullopt},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    Arrange(test.before);
    EXPECT_EQ(QueryReplacementState(kCopy, key_).state, test.state);
    EXPECT_EQ(EnableTaskManagerReplacement(kCopy, key_), test.state == kForeign ? kRefused : 0);
    EXPECT_EQ(Stored(), test.state == kForeign ? test.before : Entry(kHere, kHere));
    for (const bool uninstall : {false, true}) {
      const std::optional<Values>& after = uninstall ? test.uninstalled : test.disabled;
      Arrange(test.before);
      EXPECT_EQ(DisableTaskManagerReplacement(kCopy, uninstall, key_), after ? 0 : kRefused);
      EXPECT_EQ(Stored(), after.value_or(test.before));
    }
  }
}

TEST_F(ReplacementEntryTest, AFailedEnableLeavesTheEntryAsItWas) {
  for (const Values& before : {Values{}, Entry(kOld, kOld)}) {
    for (const std::wstring_view blocked : {L"ZORV.Owner", L"ZORV.Debugger", L"Debugger"}) {
      key_.setValue = [=](HKEY key, const wchar_t* name, auto... rest) -> LSTATUS {
        return name == blocked ? ERROR_ACCESS_DENIED : RegSetValueExW(key, name, rest...);
      };
      Arrange(before);
      EXPECT_EQ(EnableTaskManagerReplacement(kCopy, key_), ERROR_ACCESS_DENIED);
      EXPECT_EQ(Stored(), before);
    }
  }
}

TEST_F(ReplacementEntryTest, SaysWhyItCannotBeChanged) {
  const auto refusal = [&](const ProgramCopy& copy) {
    return DescribeReplacementRefusal(QueryReplacementState(copy, key_)).value_or(L"");
  };
  EXPECT_EQ(refusal(kCopy), L"");
  EXPECT_NE(refusal({L"D:\\zorv.exe"}).find(L"running from D:\\zorv.exe."), std::wstring::npos);
  Arrange({{L"Debugger", L"other.exe"}});
  EXPECT_TRUE(refusal(kCopy).ends_with(L"\r\n\r\nThe entry currently configured is: other.exe"));

  const DWORD number = 1;
  RegSetKeyValueW(key_.root, key_.path, L"Debugger", REG_DWORD, &number, sizeof(number));
  EXPECT_TRUE(refusal(kCopy).ends_with(L"could not be read (error 13)."));
  EXPECT_EQ(EnableTaskManagerReplacement(kCopy, key_), ERROR_INVALID_DATA);
}

TEST(ReplacementSwitch, BelievesTheRegistryRatherThanTheExitCode) {
  EXPECT_FALSE(DescribeReplacementFailure(true, 0, {kEnabled}));
  EXPECT_FALSE(DescribeReplacementFailure(false, 0, {kOff}));
  EXPECT_TRUE(DescribeReplacementFailure(true, 0, {kOff}));
  EXPECT_TRUE(DescribeReplacementFailure(false, 0, {kStale}));
  EXPECT_NE(DescribeReplacementFailure(true, ERROR_CANCELLED, {kOff})->find(L"(error 1223)"), std::wstring::npos);
}

TEST(ReplacementSwitch, HoldsACloseRequestUntilTheWaitIsOver) {
  const platform::OwnedWindow owner(CreateWindowW(L"STATIC", L"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr));
  const platform::OwnedHandle never(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  PostMessageW(owner.Get(), WM_CLOSE, 0, 0);
  EXPECT_EQ(WaitWithMessagePump(never.Get(), 50, owner.Get()), DWORD{WAIT_TIMEOUT});
  MSG held;
  EXPECT_TRUE(PeekMessageW(&held, owner.Get(), WM_CLOSE, WM_CLOSE, PM_REMOVE));
}

TEST(ReplacementPaths, NormalizesDrivePathsAndRefusesTheRest) {
  EXPECT_EQ(NormalizeDrivePath(LR"(\\?\C:/a\\b..c//)"), LR"(C:\a\b..c)");
  EXPECT_EQ(NormalizeDrivePath(LR"(C:\\)"), LR"(C:\)");
  for (const wchar_t* path : {L"", L"C:", L"C:a", LR"(1:\a)", LR"(\\?\UNC\host\a)", LR"(C:\a\..)", LR"(C:\.\a)"}) {
    EXPECT_FALSE(NormalizeDrivePath(path)) << path;
  }
}

TEST(ReplacementCommandLines, AreRecognisedExactly) {
  using Arguments = std::vector<std::wstring>;
  EXPECT_FALSE(HandleReplacementCommandLine(
      Arguments{L"--task-manager-replacement=Enable", L"--task-manager-replacement=enable "}));
  EXPECT_TRUE(IsLaunchedAsTaskManager(Arguments{LR"(C:\Windows\System32\Taskmgr.EXE)", L"/4"}));
  EXPECT_FALSE(IsLaunchedAsTaskManager(Arguments{L"mytaskmgr.exe", L"taskmgr.exe"}));
  EXPECT_FALSE(IsLaunchedAsTaskManager({}));
}

}  // namespace
}  // namespace zorv::host
