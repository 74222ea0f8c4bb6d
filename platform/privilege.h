// Switches on a privilege that the process's token holds. Usable from any thread.
#pragma once

#include <windows.h>

#include "platform/owned.h"

namespace zorv::platform {

// Lasts for the life of the process. Without the privilege nothing changes, and the call that needs it says so.
inline void EnablePrivilege(const wchar_t* name) {
  OwnedHandle token;
  TOKEN_PRIVILEGES privileges = {.PrivilegeCount = 1, .Privileges = {{.Attributes = SE_PRIVILEGE_ENABLED}}};
  if (OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, token.Put()) &&
      LookupPrivilegeValueW(nullptr, name, &privileges.Privileges[0].Luid)) {
    AdjustTokenPrivileges(token.Get(), FALSE, &privileges, 0, nullptr, nullptr);
  }
}

}  // namespace zorv::platform
