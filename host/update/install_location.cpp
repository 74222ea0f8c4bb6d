/*
 * Compares a folder with the ones the installer recorded in the registry, for the machine and for
 * the current user, to tell who the copy was installed for. Folders are compared by their identity
 * on disk, not by their text. An update in place needs exactly one matching record, and a release
 * that names a usable installer.
 */
#include "host/update/install_location.h"

#include <windows.h>

#include <tuple>

#include "platform/environment.h"
#include "platform/registry.h"

namespace zorv::host {
namespace {

constexpr std::size_t kMaxRecordBytes = 64 * 1024;

// The same however the path is spelled.
std::optional<std::tuple<DWORD, DWORD, DWORD>> FolderIdentity(const std::wstring& path) {
  // No access rights are needed to read the identity, and a folder can be opened only with
  // FILE_FLAG_BACKUP_SEMANTICS.
  const platform::OwnedHandle folder(CreateFileW(path.c_str(), 0,
                                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  BY_HANDLE_FILE_INFORMATION information{};
  if (!folder || !GetFileInformationByHandle(folder.Get(), &information)) return std::nullopt;
  return std::tuple(information.dwVolumeSerialNumber, information.nFileIndexHigh, information.nFileIndexLow);
}

bool IsInstallLocation(HKEY root, const std::wstring& folder) {
  // The 64-bit view is named outright, so a 32-bit process looks in the same place.
  const platform::RegistryValue record =
      platform::RegistryKey::Open(root, kInstallRecordKey, KEY_READ | KEY_WOW64_64KEY)
          .Read(kInstallFolderValue, kMaxRecordBytes);
  if (record.type != REG_SZ) return false;
  const std::optional recorded = FolderIdentity(record.Text().value_or(L""));
  // The first test matters: two folders that cannot be opened both give nothing, and would
  // otherwise compare equal.
  return recorded && recorded == FolderIdentity(folder);
}

}  // namespace

std::optional<InstallScope> InstallScopeOfFolder(const std::wstring& folder) {
  const bool machine = IsInstallLocation(HKEY_LOCAL_MACHINE, folder);
  // Equal answers mean that neither record matches or that both do, and either way the scope is
  // undecided.
  if (machine == IsInstallLocation(HKEY_CURRENT_USER, folder)) return std::nullopt;
  return machine ? InstallScope::kAllUsers : InstallScope::kCurrentUser;
}

bool CanInstallUpdateInPlace(const ReleaseChannel& release) {
  return InstallerDownloadPath(release) && InstallScopeOfFolder(platform::ProgramFolder());
}

}  // namespace zorv::host
