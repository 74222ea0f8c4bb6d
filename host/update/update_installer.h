// The updater copy's whole run: download the installer, verify it, close the program, install, and reopen the program.
// It runs downloaded code, so every step that is in doubt ends the run.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "host/update/download_dialog.h"
#include "host/update/publisher_signature.h"
#include "host/update/update_site.h"

namespace zorv::host {

void ShowUpdaterMessage(const wchar_t* english, UINT icon);

// Whom the updater trusts and how it talks to the user. The program always runs with these as they stand.
struct UpdaterSurroundings {
  platform::HttpsEndpoint site = UpdateSiteEndpoint();
  Publisher publisher;
  std::function<DownloadDialogEnd(const std::atomic<bool>& done)> showDownload = ShowDownloadDialog;
  std::function<void(const wchar_t* english, UINT icon)> showMessage = ShowUpdaterMessage;
};

// The exit code, or nothing when the arguments (those after the program's name) do not ask for an update.
std::optional<int> HandleInstallUpdateCommandLine(std::span<const std::wstring> arguments,
                                                  const UpdaterSurroundings& surroundings = {});

}  // namespace zorv::host
