// A machine of the test's own making: a private HKEY_LOCAL_MACHINE, a folder to install into, and a log.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/registry.h"
#include "tests/providers/windows/hardware/processor/stand_in_script.h"
#include "tests/support/locations.h"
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

[[noreturn]] inline void ExitWithVerdict() {
  const testing::TestResult& result = *testing::UnitTest::GetInstance()->current_test_info()->result();
  for (int i = 0; i < result.total_part_count(); ++i) {
    std::fprintf(stderr, "line %d: %s\n", result.GetTestPartResult(i).line_number(),
                 result.GetTestPartResult(i).message());
  }
  std::exit(result.Failed());
}

// A process has one session and one fault latch, so each scenario gets a process of its own.
template <typename Scenario>
void InOwnProcess(Scenario scenario) {
  EXPECT_EXIT((scenario(), ExitWithVerdict()), testing::ExitedWithCode(0), "");
}

}  // namespace zorv::tests
