// Shows the context menu of the selected processes, and carries out what is chosen. User-interface thread only.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "host/actions/process_actions.h"
#include "host/shell/process_links.h"

namespace zorv::host {

class ProcessMenu final : public IProcessMenu {
 public:
  ProcessMenu(SnapshotFeed& snapshots, PageHost& pages, TableView& table, IManagementJobs& jobs,
              ProcessActions& actions, IProcessInspector& inspector, IExplorerRestart& explorer, ShowUserMessage show);

  void ShowProcessContextMenu(const DisplayRow& row, POINT screen_point, IProcessViewItems* view_items) override;

  // `keys` are never none, and a command for one process takes the first.
  void DispatchContextMenuCommand(int id, const DisplayRow& row, const ProcessActions::Keys& keys);

 private:
  void SetAffinity(const core::ProcessKey& key, std::optional<int> processor);
  void AnalyzeWaitChain(const core::ProcessKey& key);
  void CreateMemoryDump(const core::ProcessKey& key);
  void GoToServices(const core::ProcessKey& key);
  std::wstring ProcessNames(std::span<const core::ProcessKey> keys) const;

  SnapshotFeed& snapshots_;
  PageHost& pages_;
  TableView& table_;
  IManagementJobs& jobs_;
  ProcessActions& actions_;
  IProcessInspector& inspector_;
  IExplorerRestart& explorer_;
  ShowUserMessage show_;
};

}  // namespace zorv::host
