// Starts the real program and works it from outside, as a user would. Use it with `USES zorv_program_driver RUNS zorv`,
// and keep a ProgramProfile alive around it. Whatever waits gives up after twenty seconds.
#pragma once

#include <windows.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "host/settings/page_index.h"
#include "platform/owned.h"
#include "tests/support/locations.h"

namespace zorv::tests {

bool WaitUntil(const std::function<bool()>& condition, DWORD poll_ms = 20);

// Of any window, in any process.
std::wstring TextOf(HWND window);
// These post, so they return even when the program answers with a dialog.
void ClickButton(HWND parent, int id);
void PressKey(HWND window, UINT virtual_key);

class RunningProgram {
 public:
  // Throws when it does not start. It is ended when this is destroyed.
  explicit RunningProgram(const std::wstring& arguments = {},
                          const std::filesystem::path& program = ProgramPath("zorv.exe"));
  ~RunningProgram();

  DWORD Id() const { return id_; }
  HANDLE Handle() const { return process_.Get(); }

  // Each waits for the window to be visible, and gives null if it never is.
  HWND Window() const;
  HWND Control(int id) const;
  HWND WindowTitled(std::wstring_view title) const;
  // The first visible top-level window that is accepted, without waiting.
  HWND FindVisibleWindow(const std::function<bool(HWND)>& accept) const;

  void PostCommand(int id) const;
  void SelectPage(host::PageIndex page) const;
  void Search(const std::wstring& text) const;

  int TableRowCount() const;
  std::wstring TableCell(int row, int column) const;
  // Waits for a row with this text, and selects it alone.
  bool SelectTableRow(int column, std::wstring_view text) const;

  // The exit code; nothing when it is still running after that time.
  std::optional<DWORD> WaitForExit(DWORD milliseconds = 20'000) const;
  std::optional<DWORD> Close() const;

 private:
  platform::OwnedHandle process_;
  DWORD id_ = 0;
};

// Runs zorv.exe to its end, and gives the exit code.
std::optional<DWORD> RunSelfTest(const std::wstring& arguments);

}  // namespace zorv::tests
