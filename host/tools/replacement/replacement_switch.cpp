#include "host/tools/replacement/replacement_switch.h"

#include <shellapi.h>

#include "host/render/controls.h"
#include "host/render/translation.h"
#include "host/render/value_format.h"
#include "host/shell/message_router.h"
#include "host/tools/replacement/replacement_command.h"
#include "platform/environment.h"
#include "platform/owned.h"

namespace zorv::host {
namespace {

constexpr DWORD kElevatedRunLimitMs = 30'000;
constexpr int kMessagesPerPass = 64;

constexpr wchar_t kParagraph[] = L"\r\n\r\n";
constexpr const wchar_t* kOutsideText =
    N_(L"Windows Ruru Zezidov replacement is available only from the all-users installation in Program Files.");
constexpr const wchar_t* kForeignText =
    N_(L"Another Image File Execution Options debugger is configured for taskmgr.exe, or the existing entry is not "
       L"owned by Ruru Zezidov ZORV. It was left unchanged.");

class ScopedDisable {
 public:
  explicit ScopedDisable(HWND window) : window_(window), was_enabled_(window && !EnableWindow(window, FALSE)) {}
  ScopedDisable(const ScopedDisable&) = delete;
  ScopedDisable& operator=(const ScopedDisable&) = delete;
  ~ScopedDisable() {
    if (was_enabled_) EnableWindow(window_, TRUE);
  }

 private:
  HWND window_;
  bool was_enabled_;
};

bool AsksToClose(const MSG& message) {
  constexpr WPARAM kCommandBits = 0xFFF0;
  return message.message == WM_CLOSE ||
         (message.message == WM_SYSCOMMAND && (message.wParam & kCommandBits) == SC_CLOSE);
}

// False when the program is quitting.
bool PumpSomeMessages(HWND owner, std::optional<MSG>& held_close) {
  MSG message;
  for (int i = 0; i < kMessagesPerPass && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE); ++i) {
    if (message.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(message.wParam));
      return false;
    }
    if (message.hwnd == owner && AsksToClose(message)) {
      held_close = message;
    } else {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  return true;
}

DWORD AwaitExitCode(HANDLE process, HWND owner) {
  const ScopedDisable disabled(owner);
  const DWORD wait = WaitWithMessagePump(process, kElevatedRunLimitMs, owner);
  if (wait == WAIT_TIMEOUT) return WAIT_TIMEOUT;
  if (DWORD exit_code = 0; wait == WAIT_OBJECT_0 && GetExitCodeProcess(process, &exit_code)) return exit_code;
  return GetLastError();
}

}  // namespace

std::optional<std::wstring> DescribeReplacementRefusal(const ReplacementStatus& status) {
  switch (status.state) {
    case ReplacementState::kOutsideProgramFiles:
      return TranslateText(kOutsideText) + kParagraph +
             FormatPlaceholders(
                 L"This copy is running from %1. If Ruru Zezidov ZORV is also installed for all users, start that copy "
                 L"instead, or uninstall this one from Installed apps.",
                 {status.executablePath});
    case ReplacementState::kForeign:
      if (status.configuredDebugger.empty()) return TranslateText(kForeignText);
      return TranslateText(kForeignText) + kParagraph +
             FormatPlaceholders(L"The entry currently configured is: %1", {status.configuredDebugger});
    case ReplacementState::kReadError:
      return FormatPlaceholders(L"Windows Ruru Zezidov replacement status could not be read (error %1).",
                                {FormatCount(status.error)});
    default:
      return std::nullopt;
  }
}

std::optional<std::wstring> DescribeReplacementFailure(bool enable, DWORD code, const ReplacementStatus& afterwards) {
  using enum ReplacementState;
  if (code == kReplacementDone && afterwards.state == (enable ? kEnabled : kOff)) return std::nullopt;
  if (afterwards.state == kForeign) return TranslateText(kForeignText);
  if (afterwards.state == kOutsideProgramFiles) return TranslateText(kOutsideText);
  return FormatPlaceholders(
      L"Windows Ruru Zezidov replacement could not be changed (error %1). Windows or security software may have "
      L"blocked the change.",
      {FormatCount(afterwards.error != ERROR_SUCCESS ? afterwards.error : code)});
}

DWORD ToggleReplacementElevated(HWND owner, bool enable) {
  const std::wstring program = platform::ProgramPath();
  if (program.empty()) return kReplacementFailed;
  const bool was_visible = IsWindowVisible(owner);
  SHELLEXECUTEINFOW launch{.cbSize = sizeof(launch),
                           .fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC,
                           .hwnd = owner,
                           .lpVerb = L"runas",
                           .lpFile = program.c_str(),
                           .lpParameters = enable ? kEnableReplacementOption : kDisableReplacementOption,
                           .nShow = SW_HIDE};
  if (!ShellExecuteExW(&launch) || !launch.hProcess) {
    const DWORD error = GetLastError();
    return error != ERROR_SUCCESS ? error : kReplacementFailed;
  }
  const platform::OwnedHandle process(launch.hProcess);
  const DWORD code = AwaitExitCode(process.Get(), owner);
  if (was_visible && (IsIconic(owner) || !IsWindowVisible(owner))) ShowWindow(owner, SW_RESTORE);
  return code;
}

DWORD WaitWithMessagePump(HANDLE handle, DWORD timeout_ms, HWND owner) {
  constexpr DWORD kMessagesWaiting = WAIT_OBJECT_0 + 1;
  const ULONGLONG deadline = GetTickCount64() + timeout_ms;
  const auto time_left = [deadline] { return static_cast<DWORD>(deadline - std::min(deadline, GetTickCount64())); };

  const OwnMessagePump graphs_move_on;
  std::optional<MSG> held_close;
  DWORD result = kMessagesWaiting;
  while (result == kMessagesWaiting) {
    result = MsgWaitForMultipleObjectsEx(1, &handle, time_left(), QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (result != kMessagesWaiting) break;
    if (!PumpSomeMessages(owner, held_close)) {
      SetLastError(ERROR_CANCELLED);
      result = WAIT_FAILED;
    } else if (time_left() == 0) {
      result = WAIT_TIMEOUT;
    }
  }
  if (held_close && IsWindow(owner)) PostMessageW(owner, held_close->message, held_close->wParam, held_close->lParam);
  return result;
}

bool ReplacementSwitch::IsReplacementEnabled() const {
  return QueryReplacementState().state == ReplacementState::kEnabled;
}

void ReplacementSwitch::RequestReplacement(HWND owner, bool enabled) {
  std::optional<std::wstring> complaint = DescribeReplacementRefusal(QueryReplacementState());
  if (!complaint) {
    // The settings panel carries the switch too, and must not take a second click either.
    const ScopedDisable panel(owner != main_window_ ? owner : nullptr);
    const DWORD code = ToggleReplacementElevated(main_window_, enabled);
    complaint = DescribeReplacementFailure(enabled, code, QueryReplacementState());
  }
  if (complaint && IsWindow(owner)) {
    ShowMessageBox(owner, *complaint, N_(L"Replace Windows Ruru Zezidov"), MB_ICONWARNING);
  }
}

}  // namespace zorv::host
