// A machine of the test's own making: a private HKEY_LOCAL_MACHINE, a folder to install into, and a log.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/environment.h"
#include "platform/owned.h"
#include "platform/registry.h"
#include "platform/utf.h"
#include "tests/providers/windows/hardware/processor/stand_in_script.h"
#include "tests/support/locations.h"
#include "tests/support/start_process.h"
#include "tests/support/temporary_folder.h"

namespace zorv::tests {

class VendorMachine {
 public:
  VendorMachine(const wchar_t* vendor, const wchar_t* log_variable) {
    RegOverridePredefKey(HKEY_LOCAL_MACHINE, root_.Get());
    SetEnvironmentVariableW(log_variable, (folder / "log").c_str());
    SetVendor(vendor);
    SetScript("");
    ClearStandInCalls();
  }
  ~VendorMachine() {
    RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
    RegDeleteTreeW(HKEY_CURRENT_USER, root_name_.c_str());
  }

  void SetValue(const wchar_t* key, const wchar_t* name, const std::wstring& text, DWORD type = REG_SZ) {
    RegSetKeyValueW(root_.Get(), key, name, type, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
  }
  void SetVendor(const wchar_t* vendor) {
    SetValue(LR"(HARDWARE\DESCRIPTION\System\CentralProcessor\0)", L"VendorIdentifier", vendor);
  }
  void Install(const char* stand_in, const char* as) { WriteBytes(folder / as, ReadBytes(TestProgramPath(stand_in))); }
  bool Logged(std::string_view text) const { return ReadBytes(folder / "log").find(text) != std::string::npos; }

  TemporaryFolder folder;

 private:
  std::wstring root_name_ = LR"(Software\ZorvTestMachine)" + std::to_wstring(GetCurrentProcessId());
  platform::RegistryKey root_ = platform::RegistryKey::Create(HKEY_CURRENT_USER, root_name_.c_str(), KEY_ALL_ACCESS);
};

template <typename Condition>
bool Eventually(Condition condition) {
  for (int attempt = 0; attempt < 2000 && !condition(); ++attempt) Sleep(10);
  return condition();
}

// A scenario's process runs the whole test program again, its filter set to the test, and the scenario's number in
// this variable: it passes over the test's earlier scenarios and runs that one.
inline constexpr wchar_t kScenarioVariable[] = L"ZORV_TEST_SCENARIO";
inline constexpr DWORD kScenarioPassed = 90;  // not an exit code that a program ends with by chance

[[noreturn]] inline void ExitWithVerdict() {
  const testing::TestResult& result = *testing::UnitTest::GetInstance()->current_test_info()->result();
  for (int i = 0; i < result.total_part_count(); ++i) {
    std::fprintf(stderr, "line %d: %s\n", result.GetTestPartResult(i).line_number(),
                 result.GetTestPartResult(i).message());
  }
  std::fflush(stderr);
  std::exit(result.Failed() ? EXIT_FAILURE : kScenarioPassed);
}

// Counted through each run of a test, whatever the scenarios' types.
inline int NextScenarioNumber() {
  struct Counter final : testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { count = 0; }
    int count = 0;
  };
  // Made during the first test to have scenarios, and owned by the framework.
  static Counter* const counter = [] {
    auto* made = new Counter;
    testing::UnitTest::GetInstance()->listeners().Append(made);
    return made;
  }();
  return counter->count++;
}

// The exit code of the scenario's process.
inline std::optional<DWORD> RunScenarioProcess(int scenario) {
  const testing::TestInfo& test = *testing::UnitTest::GetInstance()->current_test_info();
  const std::wstring command = L'"' + platform::ProgramPath() + L"\" --gtest_filter=" +
                               platform::Utf8ToWide(std::string(test.test_suite_name()) + "." + test.name());
  SECURITY_ATTRIBUTES inherited{.nLength = sizeof(inherited), .bInheritHandle = TRUE};
  const platform::OwnedHandle nowhere(
      CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_WRITE, &inherited, OPEN_EXISTING, 0, nullptr));
  STARTUPINFOW startup{.cb = sizeof(startup), .dwFlags = STARTF_USESTDHANDLES};
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = nowhere.Get();  // the scenario's verdict goes to the error stream
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  SetEnvironmentVariableW(kScenarioVariable, std::to_wstring(scenario).c_str());
  std::fflush(stdout);
  std::fflush(stderr);
  PROCESS_INFORMATION started{};
  const bool running = StartProcess(command, startup, started, {.inherit_handles = TRUE});
  SetEnvironmentVariableW(kScenarioVariable, nullptr);
  if (!running) return std::nullopt;
  const platform::OwnedHandle process(started.hProcess), thread(started.hThread);
  DWORD exit_code = 0;
  WaitForSingleObject(process.Get(), INFINITE);
  GetExitCodeProcess(process.Get(), &exit_code);
  return exit_code;
}

// A process has one session and one fault latch, so each scenario gets a process of its own.
template <typename Scenario>
void InOwnProcess(Scenario scenario) {
  const int number = NextScenarioNumber();
  if (const std::wstring wanted = platform::EnvironmentVariable(kScenarioVariable); !wanted.empty()) {
    if (std::to_wstring(number) != wanted) return;
    scenario();
    ExitWithVerdict();
  }
  const std::optional<DWORD> exit_code = RunScenarioProcess(number);
  ASSERT_TRUE(exit_code) << "scenario " << number;
  EXPECT_EQ(*exit_code, kScenarioPassed) << "scenario " << number;
}

}  // namespace zorv::tests
