// Where and for whom the program was installed, going by the installer's own record. Usable from any thread.
#pragma once

#include <optional>
#include <string>

#include "host/update/release_manifest.h"

namespace zorv::host {

inline constexpr wchar_t kInstallRecordKey[] =
    L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{59BC1AD8-2F3D-4F72-BCB7-2D9561A62D38}_is1";
inline constexpr wchar_t kInstallFolderValue[] = L"Inno Setup: App Path";

enum class InstallScope { kCurrentUser, kAllUsers };

// Nothing for a folder that neither record names, or both.
std::optional<InstallScope> InstallScopeOfFolder(const std::wstring& folder);

// A portable or development copy never updates itself.
bool CanInstallUpdateInPlace(const ReleaseChannel& release);

}  // namespace zorv::host
