// The Users page. User-interface thread only.
#pragma once

#include <optional>
#include <set>
#include <string>

#include "host/pages/users/session_control.h"
#include "host/pages/users/user_rows.h"
#include "host/shell/inventory_page.h"
#include "host/shell/process_links.h"
#include "host/shell/selection_details.h"

namespace zorv::host {

class UsersPage final : public InventoryPage {
 public:
  UsersPage(MessageRouter& messages, BackgroundPoll& poll, const SettingsStore& settings, PageHost& pages,
            TableView& table, SnapshotFeed& snapshots, IProcessMenu& process_menu, SessionControl control);

  PageCommands Commands() const override;
  void RunAction() override { DisconnectSelectedSession(); }
  void ToggleRow(const DisplayRow& row) override;
  void ShowListContextMenu(const DisplayRow& row, POINT screen_point) override;
  void OnSelectionChanged() override { details_.FollowSelection(); }
  std::vector<DetailLine> Details(const DisplayRow& row) const override { return details_.Of(row); }

  // Each acts only while the newest snapshot still lists the session.
  void Disconnect(const SessionRowRef& session);
  void SignOff(const SessionRowRef& session);
  void MessageSession(const SessionRowRef& session);

 private:
  std::span<const TableColumn> Columns() const override;
  std::vector<DisplayRow> BuildRows(const core::SystemSnapshot& snapshot, const SearchText& search) const override;

  std::optional<SessionRowRef> SelectedSession() const;
  std::wstring SessionUserName(const SessionRowRef& session) const;  // empty once the session has gone
  bool IsStillSignedIn(const SessionRowRef& session) const;
  void ReportSessionGone(const wchar_t* caption) const;
  void RunSessionCommand(int id, const SessionRowRef& session);
  void DisconnectSelectedSession();
  bool ConfirmSignOff(const SessionRowRef& session) const;
  std::optional<std::wstring> AskSessionMessage(const std::wstring& user_name) const;
  void ReportSessionActionResult(bool succeeded);

  const SettingsStore& settings_;
  SnapshotFeed& sampling_;
  IProcessMenu& process_menu_;
  SessionControl control_;
  std::set<SessionRowRef> collapsed_;
  SelectionDetails details_;
};

}  // namespace zorv::host
