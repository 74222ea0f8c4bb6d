#include "host/pages/performance/network_settings.h"

#include <shellapi.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <string>

#include "host/render/shell_open.h"
#include "host/render/text.h"
#include "platform/owned.h"

namespace zorv::host {
namespace {

using platform::ComPtr;
using ItemId = platform::OwnedTaskMemory<LPITEMIDLIST>;

ComPtr<IShellFolder> NetworkConnectionsFolder(HWND owner) {
  ItemId location;
  ComPtr<IShellFolder> desktop, folder;
  if (SUCCEEDED(SHGetFolderLocation(owner, CSIDL_CONNECTIONS, nullptr, 0, location.Put())) &&
      SUCCEEDED(SHGetDesktopFolder(&desktop))) {
    desktop->BindToObject(location.Get(), nullptr, IID_IShellFolder, &folder);
  }
  return folder;
}

bool HasName(IShellFolder& folder, LPCITEMIDLIST item, const std::wstring& name) {
  STRRET result{};
  wchar_t text[MAX_PATH] = {};
  return SUCCEEDED(folder.GetDisplayNameOf(item, SHGDN_NORMAL, &result)) &&
         SUCCEEDED(StrRetToBufW(&result, item, text, MAX_PATH)) &&
         CompareStringOrdinal(text, -1, name.c_str(), -1, TRUE) == CSTR_EQUAL;
}

bool ShowProperties(HWND owner, IShellFolder& folder, LPCITEMIDLIST item) {
  ComPtr<IContextMenu> menu;
  if (FAILED(folder.GetUIObjectOf(owner, 1, &item, IID_IContextMenu, nullptr, &menu))) return false;
  CMINVOKECOMMANDINFOEX command{.cbSize = sizeof command,
                                .fMask = CMIC_MASK_UNICODE,
                                .hwnd = owner,
                                .lpVerb = "properties",
                                .nShow = SW_SHOWNORMAL,
                                .lpVerbW = L"properties"};
  return SUCCEEDED(menu->InvokeCommand(reinterpret_cast<CMINVOKECOMMANDINFO*>(&command)));
}

bool OpenAdapterProperties(HWND owner, const std::wstring& name) {
  const ComPtr<IShellFolder> folder = NetworkConnectionsFolder(owner);
  ComPtr<IEnumIDList> items;
  if (!folder || folder->EnumObjects(owner, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS, &items) != S_OK) return false;
  for (ItemId item; items->Next(1, item.Put(), nullptr) == S_OK;) {
    if (HasName(*folder.Get(), item.Get(), name)) return ShowProperties(owner, *folder.Get(), item.Get());
  }
  return false;
}

const wchar_t* SettingsPageFor(const std::string& connection_type) {
  if (connection_type == "Wi-Fi") return L"ms-settings:network-wifi";
  return connection_type == "Ethernet" ? L"ms-settings:network-ethernet" : L"ms-settings:network-advancedsettings";
}

}  // namespace

void OpenNetworkSettings(HWND owner, const core::NetworkDetails& adapter) {
  // Both are taken first: the shell pumps messages, and the next snapshot replaces the adapter's row.
  const std::optional<std::string> name = core::ReadingValue(adapter.interfaceName);
  const wchar_t* const page = SettingsPageFor(core::ReadingValue(adapter.connectionType).value_or(""));
  if (name && !OpenAdapterProperties(owner, Utf8ToWide(*name))) ShellOpen(owner, page);
}

}  // namespace zorv::host
