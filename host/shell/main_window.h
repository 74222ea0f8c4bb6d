// The frame of the main window: it lays out the sidebar, the toolbar, the page and the status strip, and keeps them
// all in the theme, language and scale in force. User-interface thread only.
#pragma once

#include <windows.h>

#include <optional>

#include "host/settings/settings_store.h"
#include "host/shell/menu_bar.h"
#include "host/shell/page_host.h"
#include "host/shell/sidebar.h"
#include "host/shell/status_strip.h"
#include "host/shell/toolbar.h"

namespace zorv::host {

inline constexpr wchar_t kMainWindowClass[] = L"ZORV.TaskManager.MainWindow";
inline constexpr wchar_t kProductName[] = L"Ruru Zezidov ZORV";

// Hidden and empty. Throws when Windows refuses.
HWND CreateMainWindow();
// Brings it back from being minimised or hidden, and to the front.
void RestoreMainWindow(HWND window);

class MainWindow {
 public:
  // Make it before any other component that watches the settings: they rely on its having applied the theme first.
  MainWindow(MessageRouter& messages, SettingsStore& settings, PageHost& pages, MenuBar& menus, StatusStrip& strip);

  // `client_size`, in DIPs, is the self-test's: with it, the user's placement is neither restored nor saved.
  void Show(PageIndex page, int show_command, std::optional<SIZE> client_size);

  bool IsFullScreen() const { return windowed_placement_.has_value(); }
  void ToggleFullScreen();

 private:
  void SubscribeToMessages(MessageRouter& messages);
  void ApplySettings(const AppSettings& before, const AppSettings& now);
  void ApplyAppearance();
  void ApplyAlwaysOnTop();
  void RescaleUi();
  void LayoutMainWindow();
  void Paint(HDC dc, const RECT& area) const;
  MessageResult ControlColors(const Message& message) const;
  MessageResult DragSplitter(const Message& message);
  void SaveMainWindowPlacement();

  HWND window_;
  SettingsStore& settings_;
  PageHost& pages_;
  MenuBar& menus_;
  StatusStrip& strip_;
  Sidebar sidebar_;
  Toolbar toolbar_;
  bool shown_ = false;
  bool keeps_placement_ = false;
  bool refresh_posted_ = false;
  RECT sidebar_rect_{};
  RECT splitter_{};
  std::optional<int> dragged_width_;  // DIPs
  std::optional<WINDOWPLACEMENT> windowed_placement_;
  HWND last_focus_ = nullptr;
};

}  // namespace zorv::host
