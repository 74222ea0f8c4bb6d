// The System Info page: one section of the tree at a time, and the command that exports all of it.
// User-interface thread only.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/pages/system_info/section_list.h"
#include "host/pages/system_info/system_info_export.h"
#include "host/shell/menu_bar.h"
#include "host/shell/table_view.h"

namespace zorv::host {

std::vector<DisplayRow> BuildSystemInfoRows(const SystemInfoNode& section,
                                            const std::set<std::wstring>& collapsed_keys);

class SystemInfoPage final : public TablePage {
 public:
  SystemInfoPage(MessageRouter& messages, PageHost& pages, MenuBar& menus, TableView& table,
                 const SnapshotFeed& snapshots, const PreviousRun& previous_run);

  // Brings up the page on the section that explains why providers report issues.
  void OpenProviderDiagnostics();

  void Enter() override;
  void Refresh() override;
  PageLayout Layout(const RECT& area, int dpi) override;
  void ToggleRow(const DisplayRow& row) override;

 private:
  MessageRouter& messages_;
  PageHost& pages_;
  TableView& table_;
  const SnapshotFeed& snapshots_;
  std::optional<SectionList> sections_;
  std::set<std::wstring> collapsed_keys_;
};

}  // namespace zorv::host
