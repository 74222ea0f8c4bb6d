#include "host/shell/relaunch.h"

#include <shellapi.h>

#include "platform/environment.h"
#include "platform/utf.h"

namespace zorv::host {

void RelaunchElevated(HWND main_window, std::optional<PageIndex> page, std::optional<core::DeviceKind> device) {
  std::wstring parameters = L"--relaunch-elevated";
  if (page) parameters.append(L" --start-page=").append(PageToken(*page));
  if (device) parameters.append(L" --start-device=").append(platform::Utf8ToWide(core::MetricCategoryName(*device)));

  const std::wstring program = platform::ProgramPath();
  SHELLEXECUTEINFOW start = {.cbSize = sizeof(start),
                             .fMask = SEE_MASK_NOASYNC,
                             .hwnd = main_window,
                             .lpVerb = L"runas",
                             .lpFile = program.c_str(),
                             .lpParameters = parameters.c_str(),
                             .nShow = SW_SHOWNORMAL};
  if (ShellExecuteExW(&start)) PostMessageW(main_window, WM_CLOSE, 0, 0);
}

}  // namespace zorv::host
