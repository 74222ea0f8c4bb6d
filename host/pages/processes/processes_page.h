// The Processes page: every process in its section, as a tree or flat, and the menus that choose how.
// User-interface thread only.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "host/pages/processes/change_highlights.h"
#include "host/pages/processes/process_tree.h"
#include "host/shell/feature_links.h"
#include "host/shell/process_links.h"
#include "host/shell/table_view.h"

namespace zorv::host {

class LiveHistory;

enum ProcessViewId : int {
  IDM_RESOURCE_VALUES = 360,
  IDM_RESOURCE_PERCENTS = 361,
  IDM_PROVIDE_FEEDBACK = 362,
  IDM_PROCESS_TREE = 364,
  IDM_EXPAND_ALL = 365,
  IDM_COLLAPSE_ALL = 366,
  IDM_FOLLOW_PROCESS = 367,
  IDM_SMOOTH_CPU = 371,
  IDM_SHOW_EXITED = 373,
};

class ProcessesPage final : public TablePage, public IProcessNavigator, public IProcessViewItems {
 public:
  ProcessesPage(SettingsStore& settings, const SnapshotFeed& snapshots, const LiveHistory& history, PageHost& pages,
                TableView& table, IProcessIcons& icons, IProcessMenu& menu, IProcessInspector& inspector);

  void Refresh() override;
  PageCommands Commands() const override { return {.search = true, .runNewTask = true, .viewMenu = true}; }
  void ShowViewMenu(POINT screen_point) override;

  void ToggleRow(const DisplayRow& row) override;
  void OpenRow(const DisplayRow& row) override;
  void ShowListContextMenu(const DisplayRow& row, POINT screen_point) override;
  std::optional<core::ProcessKey> FollowedProcess() const override { return followed_; }
  double HighlightStrength(const DisplayRow& row, int column, std::uint64_t now_tick) const override;
  std::vector<DetailLine> Details(const DisplayRow& row) const override;

  void RevealProcessRow(const core::ProcessKey& process) override;

  void AddViewItems(MenuBuilder& menu, std::span<const core::ProcessKey> keys) const override;
  bool RunViewItem(int id, std::span<const core::ProcessKey> keys) override;

 private:
  std::vector<DisplayRow> BuildRows(const core::SystemSnapshot& snapshot);
  void AddListingItems(MenuBuilder menu, bool can_fold) const;
  void ExpandAllProcessTreeNodes(bool expand);
  void ToggleFlag(const UiFlag& flag) { settings_.SetFlag(flag, !settings_->ReadUiFlag(flag)); }
  void OpenFeedbackHub() const;
  bool SelectProcessRow(const core::ProcessKey& process);

  SettingsStore& settings_;
  const SnapshotFeed& snapshots_;
  const LiveHistory& history_;
  PageHost& pages_;
  TableView& table_;
  IProcessIcons& icons_;
  IProcessMenu& menu_;
  IProcessInspector& inspector_;
  ProcessTreeState tree_;
  ChangeHighlights highlights_;
  std::optional<core::ProcessKey> followed_;
  bool memory_as_share_ = false;
};

}  // namespace zorv::host
