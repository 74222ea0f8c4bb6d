// A settings form in a window of its own, beside the main one. Closing only hides it. User-interface thread only.
#pragma once

#include <windows.h>

#include <optional>
#include <span>

#include "host/pages/settings/settings_form.h"
#include "host/shell/page_host.h"

namespace zorv::host {

struct SettingsWindowKind {
  const wchar_t* className;
  const wchar_t* title;  // English
  std::span<const SettingSection> sections;
  SIZE size;                        // of the client area, in DIPs; with no height, as tall as the form
  std::optional<SIZE> minimumSize;  // without one it cannot be resized
  int focusId;
};

class SettingsWindow {
 public:
  SettingsWindow(MessageRouter& messages, PageHost& pages, const SettingsServices& services,
                 const SettingsWindowKind& kind);

  // Brings it forward when it is open.
  void Show();
  void Close();
  bool IsOpen() const { return IsWindowVisible(window_); }
  SettingsForm& Form() { return *form_; }  // once it has been shown

 private:
  void Create();
  void Restyle();
  void CenterNearMainWindow();
  SIZE SettingsPanelFrameSize(SIZE client_dips, int dpi) const;
  MessageResult SettingsPanelWindowProc(const Message& message);

  MessageRouter& messages_;
  SettingsServices services_;
  SettingsWindowKind kind_;
  std::optional<SettingsForm> form_;
  HWND window_ = nullptr;  // it goes with its owner, the main window
};

}  // namespace zorv::host
