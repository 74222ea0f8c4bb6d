// The main window's menu bar. A menu is filled each time it opens, from the sections that components added to it,
// so its items can never be out of date. User-interface thread only.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <string>

#include "host/render/menu.h"
#include "host/shell/message_router.h"

namespace zorv::host {

// Every place where a component can put items, in the order in which they appear.
enum class MenuSlot {
  kFileRunNewTask,
  kFileRecording,
  kFileExport,
  kFileSettings,
  kFileExit,
  kViewTable,
  kViewSampling,
  kViewWindow,
  kViewDisplayMode,
  kViewColors,
  kViewPopout,
  kViewDiskLights,
  kViewScreensaver,
  kPerformance,
  kBenchmarks,
  kDiskSpace,
  kHelpUpdates,
  kHelpAbout,
};

// The shortcut of the current page's item `number`, 1 to 9, as the user's keyboard names it: "Ctrl+Alt+3".
std::wstring NthItemShortcut(int number);

class MenuBar {
 public:
  explicit MenuBar(MessageRouter& messages);

  // The items' commands go to MessageRouter::OnCommand.
  void Add(MenuSlot slot, std::function<void(MenuBuilder&)> fill);
  // A section of one plain item, with its command.
  void AddCommand(MenuSlot slot, int id, const wchar_t* english, std::function<void()> action);

  // After the sections were added, and after a change of language, theme or DPI.
  void BuildMainMenu();
  void SetVisible(bool visible);

 private:
  void FillMenu(HMENU menu);

  MessageRouter& messages_;
  std::map<MenuSlot, std::function<void(MenuBuilder&)>> sections_;
  std::map<HMENU, std::size_t> titles_;
  platform::OwnedMenu bar_;
  bool visible_ = true;
};

}  // namespace zorv::host
