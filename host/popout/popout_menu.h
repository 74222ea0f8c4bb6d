// The popout's modes and skins as menu items: in the View menu, and in the menu of their own that two buttons open.
// The items only change settings. User-interface thread only.
#pragma once

#include <windows.h>

#include "host/popout/skin_library.h"
#include "host/settings/ui_keys.h"
#include "host/shell/menu_bar.h"
#include "host/shell/message_router.h"

namespace zorv::host {

class PopoutMenu {
 public:
  PopoutMenu(MessageRouter& messages, SettingsStore& settings, MenuBar& menus, SkinLibrary& skins);

  // Below a button, whose rectangle is on the screen. Runs the choice.
  void ShowPopoutMenu(HWND owner, const RECT& button);
  void SetPopoutMode(PopoutMode mode);

 private:
  void AddModes(MenuBuilder menu, const wchar_t* off_label) const;
  void AddSkins(MenuBuilder menu) const;

  MessageRouter& messages_;
  SettingsStore& settings_;
  SkinLibrary& skins_;
};

}  // namespace zorv::host
