#include "host/update/update_installer.h"

#include <commctrl.h>
#include <shellapi.h>

#include <filesystem>
#include <thread>

#include "host/render/controls.h"
#include "host/render/translation.h"
#include "host/update/install_location.h"
#include "host/update/installer_hash.h"
#include "host/update/setup_version.h"
#include "host/update/updater_copy.h"
#include "platform/environment.h"
#include "platform/paths.h"
#include "platform/process_identity.h"

namespace zorv::host {
namespace {

constexpr int kSucceeded = 0;
constexpr int kFailed = 1;
constexpr DWORD kParentCloseLimitMs = 120'000;
constexpr DWORD kLongestPath = 32'768;

// The running program that asked for the update.
struct Installation {
  platform::OwnedHandle process;
  HWND mainWindow;
  std::wstring image;
  std::wstring folder;
  InstallScope scope;
};

std::wstring ProcessImagePath(HANDLE process) {
  std::wstring path(kLongestPath, L'\0');
  DWORD length = kLongestPath;
  path.resize(QueryFullProcessImageNameW(process, 0, path.data(), &length) ? length : 0);
  return path;
}

bool IsWindowOfProcess(HWND window, DWORD pid) {
  DWORD owner = 0;
  return GetWindowThreadProcessId(window, &owner) != 0 && owner == pid;
}

std::optional<Installation> FindInstallation(const UpdateOrder& order) {
  if (order.parent.startTime == 0) return std::nullopt;
  platform::VerifiedProcess parent = platform::OpenVerifiedProcess(order.parent, SYNCHRONIZE);
  if (!parent || !IsWindowOfProcess(order.mainWindow, order.parent.pid)) return std::nullopt;
  const std::wstring image = ProcessImagePath(parent.handle.Get());
  const std::wstring folder = std::filesystem::path(image).parent_path();
  const std::optional scope = InstallScopeOfFolder(folder);
  if (!scope) return std::nullopt;
  return Installation{std::move(parent.handle), order.mainWindow, image, folder, *scope};
}

// Empty while another updater runs.
platform::OwnedHandle ClaimUpdaterMutex() {
  platform::OwnedHandle mutex(CreateMutexW(nullptr, FALSE, L"Local\\ZORV.UpdateInstaller"));
  if (GetLastError() == ERROR_ALREADY_EXISTS) mutex.Reset();
  return mutex;
}

class Updater {
 public:
  Updater(const UpdaterSurroundings& surroundings, ReleaseChannel release, Installation installation)
      : surroundings_(surroundings), release_(std::move(release)), installation_(std::move(installation)) {}

  int Run(const std::string& installer_path) const {
    if (const std::optional<int> exit_code = Download(installer_path)) {
      DeleteFileW(setup_path_.c_str());
      return *exit_code;
    }
    // Held to the end, so that the file that runs is the one that was verified.
    const platform::OwnedHandle setup = OpenFileUnchangeable(setup_path_);
    if (!setup || !IsGenuine(setup.Get())) {
      surroundings_.showMessage(N_(L"The update's signature or publisher could not be verified."), MB_ICONERROR);
      return kFailed;
    }
    return CloseProgram() ? Finish(RunSetup()) : kFailed;
  }

 private:
  void Warn(const wchar_t* english) const { surroundings_.showMessage(english, MB_ICONWARNING); }

  InstallerDownload DownloadIntoNewFile(const std::string& path, const std::stop_token& stop) const noexcept try {
    const platform::OwnedHandle file(CreateFileW(setup_path_.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                                                 nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    return file ? DownloadInstaller(surroundings_.site, path, release_.sha256, file.Get(), stop)
                : InstallerDownload::kFailed;
  } catch (...) {
    return InstallerDownload::kFailed;
  }

  // The exit code, when the update ends here.
  std::optional<int> Download(const std::string& path) const {
    InstallerDownload download = InstallerDownload::kFailed;
    std::atomic<bool> done = false;
    std::jthread worker([&](const std::stop_token& stop) {
      download = DownloadIntoNewFile(path, stop);
      done = true;
    });
    const DownloadDialogEnd end = surroundings_.showDownload(done);
    worker.request_stop();
    worker.join();

    // A dialog that could not be shown leaves the user nothing to watch or cancel with: the update is called off.
    if (end != DownloadDialogEnd::kDone) return kSucceeded;
    if (download == InstallerDownload::kComplete) return std::nullopt;
    Warn(download == InstallerDownload::kWrongHash
             ? N_(L"The update failed its SHA-256 check.")
             : N_(L"The update download failed. Check your connection and try again."));
    return kFailed;
  }

  // The hash again, because the file was closed in between.
  bool IsGenuine(HANDLE setup) const {
    return FileSha256Matches(setup, release_.sha256) &&
           IsFilePublisherSigned(setup_path_, setup, surroundings_.publisher) &&
           CheckSetupVersionInfo(setup_path_, release_.version);
  }

  bool CloseProgram() const {
    const HANDLE process = installation_.process.Get();
    if (InstallScopeOfFolder(installation_.folder) != installation_.scope ||
        WaitForSingleObject(process, 0) != WAIT_TIMEOUT || !PostMessageW(installation_.mainWindow, WM_CLOSE, 0, 0)) {
      return false;
    }
    if (WaitForSingleObject(process, kParentCloseLimitMs) == WAIT_OBJECT_0) return true;
    Warn(N_(L"ZORV did not close. The update was cancelled."));
    return false;
  }

  // The installer's exit code, or why there is none.
  DWORD RunSetup() const {
    const bool all_users = installation_.scope == InstallScope::kAllUsers;
    const std::wstring parameters = std::wstring(L"/VERYSILENT /SUPPRESSMSGBOXES /NORESTART /RESTARTEXITCODE=3010 ") +
                                    (all_users ? L"/ALLUSERS " : L"/CURRENTUSER ") +
                                    QuoteCommandLineArgument(L"/DIR=" + installation_.folder);
    SHELLEXECUTEINFOW execute{.cbSize = sizeof(execute),
                              .fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC,
                              .lpVerb = all_users ? L"runas" : L"open",
                              .lpFile = setup_path_.c_str(),
                              .lpParameters = parameters.c_str(),
                              .lpDirectory = update_folder_.c_str(),
                              .nShow = SW_SHOWNORMAL};
    if (!ShellExecuteExW(&execute)) return GetLastError();
    const platform::OwnedHandle setup(execute.hProcess);
    if (!setup) return ERROR_INVALID_HANDLE;
    DWORD code = 0;
    const bool ended = WaitForSingleObject(setup.Get(), INFINITE) == WAIT_OBJECT_0;
    return ended && GetExitCodeProcess(setup.Get(), &code) ? code : ERROR_PROCESS_ABORTED;
  }

  int Finish(DWORD setup_code) const {
    if (setup_code == ERROR_SUCCESS_REBOOT_REQUIRED) {
      surroundings_.showMessage(N_(L"Restart Windows to finish installing the update."), MB_ICONINFORMATION);
      return kSucceeded;
    }
    // Declining the elevation prompt is the user's choice, not a failure.
    const bool as_wished = setup_code == ERROR_SUCCESS || setup_code == ERROR_CANCELLED;
    if (!as_wished) Warn(N_(L"Setup could not complete the update. ZORV will reopen."));
    if (LaunchProgram(installation_.image, L"")) return as_wished ? kSucceeded : kFailed;
    Warn(N_(L"ZORV could not reopen. Start it from the Start menu."));
    return kFailed;
  }

  const UpdaterSurroundings& surroundings_;
  const ReleaseChannel release_;
  const Installation installation_;
  const std::wstring update_folder_ = platform::ProgramFolder();
  const std::wstring setup_path_ = platform::JoinPath(update_folder_, L"Setup.exe");
};

int RunUpdateInstaller(const UpdateOrder& order, const UpdaterSurroundings& surroundings) {
  if (!IsOwnImagePublisherSigned(surroundings.publisher)) return kFailed;
  const platform::ComApartment com(COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  const INITCOMMONCONTROLSEX controls{.dwSize = sizeof(controls), .dwICC = ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
  if (FAILED(com.Result()) || !InitCommonControlsEx(&controls)) return kFailed;
  const platform::OwnedHandle only_updater = ClaimUpdaterMutex();
  if (!only_updater) return kFailed;

  std::optional installation = FindInstallation(order);
  const std::optional installer_path = InstallerDownloadPath(order.release);
  if (!installation || !installer_path) return kFailed;
  return Updater(surroundings, order.release, std::move(*installation)).Run(*installer_path);
}

}  // namespace

void ShowUpdaterMessage(const wchar_t* english, UINT icon) {
  LocalizedMessageBox(nullptr, english, N_(L"Software Update"), icon);
}

std::optional<int> HandleInstallUpdateCommandLine(std::span<const std::wstring> arguments,
                                                  const UpdaterSurroundings& surroundings) {
  if (arguments.empty() || arguments.front() != kInstallUpdateOption) return std::nullopt;
  try {
    const std::optional order = ParseUpdateOrder(arguments);
    if (!order) return kFailed;
    SetUiLanguage(order->language);
    return RunUpdateInstaller(*order, surroundings);
  } catch (...) {
    return kFailed;
  }
}

}  // namespace zorv::host
