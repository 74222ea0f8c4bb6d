// The themed message box, with buttons of the caller's own. User-interface thread only.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace zorv::host {

struct PromptButton {
  int id;
  const wchar_t* english;
};

// Its strings are shown as they are.
struct Prompt {
  std::wstring caption;
  std::wstring heading;  // optional
  std::wstring text;
  UINT icon = 0;  // an MB_ICON flag
  std::vector<PromptButton> buttons;
  int defaultId = IDOK;
  int cancelId = IDCANCEL;            // the answer of Escape and the close box
  const wchar_t* checkBox = nullptr;  // English; optional
  DWORD exStyle = 0;
};

struct PromptAnswer {
  int button;
  bool checked;
};

// Modal, and as large as its text needs. Ctrl+C copies it. Nothing when it could not be shown.
std::optional<PromptAnswer> ShowPrompt(HWND owner, const Prompt& prompt);

}  // namespace zorv::host
