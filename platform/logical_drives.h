// The machine's drive roots, such as "C:\". Usable from any thread.
#pragma once

#include <windows.h>

#include "platform/string_list.h"

namespace zorv::platform {

inline StringListResult ReadLogicalDriveRoots(const std::stop_token& stop = {}) {
  const auto source = [](std::span<wchar_t> buffer) -> std::uint64_t {
    return GetLogicalDriveStringsW(static_cast<DWORD>(buffer.size()), buffer.data());
  };
  return ReadDoubleNulStringList(source, stop);
}

}  // namespace zorv::platform
