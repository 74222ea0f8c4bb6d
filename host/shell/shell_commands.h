// The menu items and keys that belong to the window itself rather than to a feature. User-interface thread only.
#pragma once

#include "host/shell/main_window.h"
#include "host/shell/snapshot_feed.h"

namespace zorv::host {

class ShellCommands {
 public:
  ShellCommands(MessageRouter& messages, SettingsStore& settings, SnapshotFeed& snapshots, PageHost& pages,
                MenuBar& menus, MainWindow& window);

 private:
  void AddSamplingCommands(MenuBar& menus);
  void AddWindowCommands(MenuBar& menus);
  void AddDisplayModeCommands(MenuBar& menus);
  void AddPageKeys();
  bool FilterRefreshKey(const MSG& message);
  bool ReloadPage();

  MessageRouter& messages_;
  SettingsStore& settings_;
  SnapshotFeed& snapshots_;
  PageHost& pages_;
  MainWindow& window_;
};

}  // namespace zorv::host
