// What host/actions/ offers to whoever lists processes. User-interface thread only.
#pragma once

#include <windows.h>

#include <span>

#include "core/model/process_snapshot.h"
#include "host/render/menu.h"
#include "host/shell/display_row.h"

namespace zorv::host {

class IProcessIcons {
 public:
  virtual ~IProcessIcons() = default;

  // Never waits: it is the generic icon until the program's own has been fetched. May be null. It is only lent, until
  // the next change of DPI; whoever keeps it past a refresh or a paint keeps a copy.
  virtual HICON ProcessIconFor(const core::ProcessSnapshot& process) = 0;
};

// The items with which the Processes page lets the user change what it shows.
class IProcessViewItems {
 public:
  virtual ~IProcessViewItems() = default;

  // `keys` are the selected processes, never none.
  virtual void AddViewItems(MenuBuilder& menu, std::span<const core::ProcessKey> keys) const = 0;
  // False for an id that is not one of its own.
  virtual bool RunViewItem(int id, std::span<const core::ProcessKey> keys) = 0;
};

class IProcessMenu {
 public:
  virtual ~IProcessMenu() = default;

  // For TablePage::ShowListContextMenu of a row with a process: shows the menu for the table's selection, and runs
  // the command. With `view_items` it is the full menu, without them the short one. The Delete key needs no call.
  virtual void ShowProcessContextMenu(const DisplayRow& row, POINT screen_point, IProcessViewItems* view_items) = 0;
};

class IProcessInspector {
 public:
  virtual ~IProcessInspector() = default;

  // False when nothing was opened.
  virtual bool OpenProcessInspector(const core::ProcessKey& process) = 0;
};

class IExplorerRestart {
 public:
  virtual ~IExplorerRestart() = default;

  virtual void RestartExplorer() = 0;
};

}  // namespace zorv::host
