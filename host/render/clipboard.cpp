#include "host/render/clipboard.h"

#include <algorithm>
#include <tuple>

#include "platform/owned.h"

namespace zorv::host {

bool CopyTextToClipboard(HWND owner, std::wstring_view text) {
  platform::Owned<HGLOBAL, GlobalFree> memory(GlobalAlloc(GHND, (text.size() + 1) * sizeof(wchar_t)));
  auto* characters = memory ? static_cast<wchar_t*>(GlobalLock(memory.Get())) : nullptr;
  if (!characters) return false;
  std::ranges::copy(text, characters);
  GlobalUnlock(memory.Get());

  if (!OpenClipboard(owner)) return false;
  const bool taken = EmptyClipboard() && SetClipboardData(CF_UNICODETEXT, memory.Get());
  if (taken) std::ignore = memory.Detach();
  CloseClipboard();
  return taken;
}

}  // namespace zorv::host
