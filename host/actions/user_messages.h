// How an action asks the user, and tells of its outcome. User-interface thread only.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

#include "host/render/controls.h"

namespace zorv::host {

struct UserMessage {
  std::wstring text;
  UINT flags = MB_ICONERROR;

  bool operator==(const UserMessage&) const = default;
};

// Gives the id of the button that was pressed. Text and caption may still be English.
using ShowUserMessage = std::function<int(const UserMessage& message, std::wstring_view caption)>;

inline ShowUserMessage MessageBoxesOf(HWND owner) {
  return [owner](const UserMessage& message, std::wstring_view caption) {
    return ShowMessageBox(owner, message.text, caption, message.flags);
  };
}

}  // namespace zorv::host
