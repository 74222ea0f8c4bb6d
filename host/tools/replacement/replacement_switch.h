// The switch on the Settings page. The entry belongs to the machine, so a second, elevated run of the program changes
// it. User-interface thread only.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "host/shell/settings_links.h"
#include "host/tools/replacement/replacement_entry.h"

namespace zorv::host {

// Why no change may be tried, if so.
std::optional<std::wstring> DescribeReplacementRefusal(const ReplacementStatus& status);
// Nothing when the change was made. `code` is that of ToggleReplacementElevated.
std::optional<std::wstring> DescribeReplacementFailure(bool enable, DWORD code, const ReplacementStatus& afterwards);

// The elevated run's exit code, or else why there is none: 0 only when it ran and succeeded.
DWORD ToggleReplacementElevated(HWND owner, bool enable);
// As WaitForSingleObject, while windows go on painting. A request to close `owner` waits until this returns.
DWORD WaitWithMessagePump(HANDLE handle, DWORD timeout_ms, HWND owner);

class ReplacementSwitch final : public IReplacementSwitch {
 public:
  explicit ReplacementSwitch(HWND main_window) : main_window_(main_window) {}

  bool IsReplacementEnabled() const override;
  void RequestReplacement(HWND owner, bool enabled) override;

 private:
  HWND main_window_;
};

}  // namespace zorv::host
