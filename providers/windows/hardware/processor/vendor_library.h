// Finds and loads a sensor library that its vendor installs outside the system folder. Usable from any thread.
#pragma once

#include <windows.h>

#include <string>

#include "platform/environment.h"
#include "platform/owned.h"
#include "platform/registry.h"

namespace zorv::providers {

// A path that an installer left under HKEY_LOCAL_MACHINE; empty when there is none.
inline std::wstring ReadInstalledPath(const wchar_t* key, const wchar_t* name) {
  constexpr std::size_t kByteLimit = 2048;
  const platform::RegistryValue value = platform::RegistryKey::Open(HKEY_LOCAL_MACHINE, key).Read(name, kByteLimit);
  const std::wstring path = value.Text().value_or(L"");
  return value.type == REG_EXPAND_SZ ? platform::ExpandEnvironment(path) : path;
}

// Takes a full path only. The libraries that it imports may lie beside it.
inline platform::OwnedLibrary LoadVendorLibrary(const std::wstring& path) {
  return platform::OwnedLibrary(
      LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_SEARCH_DEFAULT_DIRS | LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR));
}

}  // namespace zorv::providers
