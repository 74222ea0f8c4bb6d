/*
 * Shows a task dialog with a moving bar while another thread works, and reports how it ended. The
 * two threads share only an atomic flag: the dialog's timer polls it, and once it is set the
 * callback presses OK on the user's behalf. Cancelling merely ends the dialog, so stopping the
 * work is left to the caller.
 */
#include "host/update/download_dialog.h"

#include <windows.h>

#include <commctrl.h>

#include <string>

#include "host/render/translation.h"

namespace zorv::host {
namespace {

HRESULT CALLBACK UpdateTaskDialogCallback(HWND dialog, UINT notification, WPARAM button, LPARAM, LONG_PTR data) {
  // Read once per notification, so that the tests below agree with each other.
  const bool done = *reinterpret_cast<const std::atomic<bool>*>(data);
  if (notification == TDN_CREATED) {
    SendMessageW(dialog, TDM_ENABLE_BUTTON, IDOK, FALSE);
    SendMessageW(dialog, TDM_SET_MARQUEE_PROGRESS_BAR, TRUE, 0);
    SendMessageW(dialog, TDM_SET_PROGRESS_BAR_MARQUEE, TRUE, 0);
  } else if (notification == TDN_TIMER && done) {
    SendMessageW(dialog, TDM_ENABLE_BUTTON, IDOK, TRUE);
    // This comes back as a button notification. The flag is read again there, is still set, and
    // lets the dialog close with IDOK.
    SendMessageW(dialog, TDM_CLICK_BUTTON, IDOK, 0);
  } else if (notification == TDN_BUTTON_CLICKED && button == IDOK && !done) {
    return S_FALSE;  // the dialog stays
  }
  return S_OK;
}

}  // namespace

DownloadDialogEnd ShowDownloadDialog(const std::atomic<bool>& done) {
  const std::wstring title = TranslateText(L"Software Update");
  const std::wstring instruction = TranslateText(L"Downloading and checking the update");
  const std::wstring content = TranslateText(
      L"ZORV will close to install the update, then reopen. You can cancel while the download is in progress.");
  TASKDIALOGCONFIG config{.cbSize = sizeof(config)};
  // The callback timer supplies the regular TDN_TIMER; without it the flag would never be noticed.
  // Allowing cancellation lets Escape and the close box work as Cancel.
  config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_SHOW_MARQUEE_PROGRESS_BAR | TDF_CALLBACK_TIMER;
  config.dwCommonButtons = TDCBF_OK_BUTTON | TDCBF_CANCEL_BUTTON;
  config.pszWindowTitle = title.c_str();
  config.pszMainInstruction = instruction.c_str();
  config.pszContent = content.c_str();
  config.pfCallback = UpdateTaskDialogCallback;
  // The dialog keeps the flag's address, so the flag must live until this function returns.
  config.lpCallbackData = reinterpret_cast<LONG_PTR>(&done);

  int button = 0;
  if (FAILED(TaskDialogIndirect(&config, &button, nullptr, nullptr))) return DownloadDialogEnd::kNotShown;
  return button == IDOK ? DownloadDialogEnd::kDone : DownloadDialogEnd::kCancelled;
}

}  // namespace zorv::host
