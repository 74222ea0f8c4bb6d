/*
 * Calls the Windows shell and reduces its answer to true or false.
 */
#include "host/render/shell_open.h"

#include <shellapi.h>
#include <shlobj.h>

#include "platform/owned.h"

namespace zorv::host {

bool ShellOpen(HWND owner, const std::wstring& target, const std::wstring& parameters) {
  // ShellExecuteW returns no real handle; only values above 32 mean success.
  constexpr INT_PTR kHighestErrorCode = 32;
  if (target.empty()) return false;
  const HINSTANCE result = ShellExecuteW(owner, L"open", target.c_str(),
                                         parameters.empty() ? nullptr : parameters.c_str(), nullptr, SW_SHOWNORMAL);
  return reinterpret_cast<INT_PTR>(result) > kHighestErrorCode;
}

bool RevealInExplorer(const std::wstring& path) {
  const platform::ComApartment com(COINIT_APARTMENTTHREADED);
  const platform::OwnedTaskMemory<ITEMIDLIST*> item(ILCreateFromPathW(path.c_str()));
  // With a count of 0, the list names the item itself, and its parent folder opens.
  return item && SUCCEEDED(SHOpenFolderAndSelectItems(item.Get(), 0, nullptr, 0));
}

}  // namespace zorv::host
