/*
 * Shows the signed-in users with their processes, and lets the user disconnect, sign off or
 * message a session. Commands come from the context menu through RunSessionCommand, or for the
 * selected row through DisconnectSelectedSession. Since a session can end at any time, each of the
 * three actions calls IsStillSignedIn right before it acts, and then reports either that the
 * session is gone or how the action went. The collapsed sessions are the page's own state, which
 * BuildRows hands to BuildUserRows.
 */
#include "host/pages/users/users_page.h"

#include <commctrl.h>

#include "host/render/controls.h"
#include "host/render/dialog.h"
#include "host/render/menu.h"
#include "host/render/shell_open.h"
#include "host/render/translation.h"
#include "host/shell/row_commands.h"
#include "host/shell/window_messages.h"

namespace zorv::host {
namespace {

enum SessionMenuItem {
  kDisconnect = 330,
  kSignOff,
  kSendMessage,
  kSwitchUser,
  kManageAccounts,
  kExpandOrCollapse,
  kCopyUserName
};
enum MessageControl { IDC_RECIPIENT = 1013, IDC_MESSAGE = 1014 };

// Laid out for the 420 by 170 dialog in AskSessionMessage: the edit box and the Cancel button both
// end at 404, which leaves a margin of 16, and the buttons end at 154, which leaves 16 below.
// SS_NOPREFIX shows an ampersand in a user name as it is, and SS_ENDELLIPSIS shortens a name that
// is too long.
constexpr DialogControl kMessageControls[] = {
    {.kind = ControlKind::kLabel,
     .id = IDC_RECIPIENT,
     .bounds = {16, 16, 388, 20},
     .style = SS_ENDELLIPSIS | SS_NOPREFIX,
     .font = &UiFonts::bodyStrong},
    {.kind = ControlKind::kLabel,
     .id = -1,
     .text = N_(L"The message appears as a dialog in that session."),
     .bounds = {16, 42, 388, 34},
     .secondary = true},
    {ControlKind::kEdit, IDC_MESSAGE, L"", {16, 80, 388, 28}},
    {ControlKind::kDefaultButton, IDOK, N_(L"Send"), {204, 126, 96, 28}},
    {ControlKind::kButton, IDCANCEL, N_(L"Cancel"), {308, 126, 96, 28}},
};

}  // namespace

UsersPage::UsersPage(MessageRouter& messages, BackgroundPoll& poll, const SettingsStore& settings, PageHost& pages,
                     TableView& table, SnapshotFeed& snapshots, IProcessMenu& process_menu, SessionControl control)
    : InventoryPage({.firstColumn = FirstColumn::kTree, .sortUnit = SortUnit::kSession, .detailsPane = true},
                    {N_(L"Collecting users"), N_(L"No matching users"), N_(L"No user sessions were reported"),
                     N_(L"Windows lists no signed-in users on this computer."), "windows.sessions"},
                    pages, table, snapshots),
      settings_(settings),
      sampling_(snapshots),
      process_menu_(process_menu),
      control_(std::move(control)),
      details_(messages, poll, table, WM_APP_SESSION_DETAILS_READY, [](const DisplayRow& row) {
        // Takes what it needs from the row and captures nothing of the page, since the reading may
        // block and is given to the background poll. A process row has no session and gets no
        // lines.
        return row.session ? ReadSessionDetails(row.session->sessionId) : SelectionDetails::Lines();
      }) {
  pages.AddPage(PageIndex::kUsers, *this);
}

PageCommands UsersPage::Commands() const {
  // The action needs a session row, so it is off while a process or nothing is selected.
  return {.search = true, .action = N_(L"Disconnect"), .actionEnabled = SelectedSession().has_value()};
}

void UsersPage::ToggleRow(const DisplayRow& row) {
  // Erasing tells whether the session was collapsed: if so, it is now expanded, and if nothing was
  // erased it is added. A process row changes nothing.
  if (row.session && !collapsed_.erase(*row.session)) collapsed_.insert(*row.session);
}

void UsersPage::ShowListContextMenu(const DisplayRow& row, POINT screen_point) {
  // A process row gets the same menu as processes have elsewhere. From here on the row has a
  // session.
  if (!row.session) return process_menu_.ShowProcessContextMenu(row, screen_point, nullptr);
  PopupMenu menu;
  menu.Add(kExpandOrCollapse, row.expanded ? N_(L"Collapse") : N_(L"Expand"));
  menu.Add(kDisconnect, N_(L"Disconnect"));
  menu.Add(kSignOff, N_(L"Sign off"));
  menu.Add(kSendMessage, N_(L"Send message"));
  menu.AddSeparator();
  menu.Add(kSwitchUser, N_(L"Switch user account"));
  menu.Add(kManageAccounts, N_(L"Manage user accounts"));
  menu.AddSeparator();
  menu.Add(kCopyUserName, N_(L"Copy user name"));
  RunSessionCommand(menu.Track(pages_.Window(), screen_point), *row.session);
}

void UsersPage::Disconnect(const SessionRowRef& session) {
  if (!IsStillSignedIn(session)) return ReportSessionGone(N_(L"Disconnect"));
  ReportSessionActionResult(control_.disconnect(session.sessionId));
}

void UsersPage::SignOff(const SessionRowRef& session) {
  // Session 0 belongs to Windows services and is never signed off. The name is empty once the
  // sign-in has left the snapshot, so it serves as a test for that too.
  const auto exists = [&] { return session.sessionId != 0 && !SessionUserName(session).empty(); };
  // If the session is gone already, no question is asked, and the test below fails as well and
  // leads to the report at the end.
  if (exists() && !ConfirmSignOff(session)) return;
  // Again, since the question may have stood for long enough for another user to be given that number.
  if (exists() && IsStillSignedIn(session)) return ReportSessionActionResult(control_.signOff(session.sessionId));
  ReportSessionGone(N_(L"Sign off"));
}

void UsersPage::MessageSession(const SessionRowRef& session) {
  const std::optional<std::wstring> text = AskSessionMessage(SessionUserName(session));
  // Cancelling and sending an empty message both end here without a report.
  if (!text) return;
  // The dialog may have stood for long enough for another user to be given that number.
  if (!IsStillSignedIn(session)) return ReportSessionGone(N_(L"Send message"));
  ReportSessionActionResult(control_.sendMessage(session.sessionId, *text));
}

std::span<const TableColumn> UsersPage::Columns() const {
  // Static, because the span that is returned only points to the columns. Their number and order
  // must match the cells that Loads::Row fills.
  static const TableColumn columns[] = {{N_(L"User"), 240},
                                        {N_(L"Status"), 105},
                                        {N_(L"CPU"), 82, ColumnFormat::kHeat},
                                        {N_(L"Memory"), 115, ColumnFormat::kHeat},
                                        {N_(L"Processes"), 90, ColumnFormat::kNumber}};
  return columns;
}

std::vector<DisplayRow> UsersPage::BuildRows(const core::SystemSnapshot& snapshot, const SearchText& search) const {
  return BuildUserRows(snapshot, search, {collapsed_, settings_->showFullAccountName, snapshots_.CpuScaleFactor()});
}

std::optional<SessionRowRef> UsersPage::SelectedSession() const {
  const DisplayRow* row = table_.SelectedRow();
  return row ? row->session : std::nullopt;
}

// Empty when the snapshot no longer has this sign-in, even if another user now has the same
// session number. SignOff relies on that.
std::wstring UsersPage::SessionUserName(const SessionRowRef& session) const {
  const core::SessionSnapshot* found = FindSession(*snapshots_.DisplaySnapshot(), session);
  return found ? Utf8ToWide(found->displayName) : L"";
}

// A session's id is handed out again once it has ended; its logon time and account tell the two apart. The newest
// snapshot may be a few seconds old, so Windows is asked too.
bool UsersPage::IsStillSignedIn(const SessionRowRef& session) const {
  const core::SharedSnapshot& snapshot = snapshots_.DisplaySnapshot();
  // The snapshot is searched first, and Windows is asked only if the session is still in it.
  // Without a snapshot the answer is no.
  return snapshot && FindSession(*snapshot, session) != nullptr && control_.isSignedIn(session);
}

void UsersPage::ReportSessionGone(const wchar_t* caption) const {
  ShowMessageBox(pages_.Window(), N_(L"The selected session is no longer available."), caption,
                 MB_OK | MB_ICONINFORMATION);
}

void UsersPage::RunSessionCommand(int id, const SessionRowRef& session) {
  switch (id) {
    case kDisconnect:
      return Disconnect(session);
    case kSignOff:
      return SignOff(session);
    case kSendMessage:
      return MessageSession(session);
    case kSwitchUser:
    case kManageAccounts:
      // Both programs are started without the row's session: tsdiscon.exe, given no session,
      // disconnects the one it runs in, not the one that was clicked.
      ShellOpen(pages_.Window(), SystemDirectoryPath(id == kSwitchUser ? L"tsdiscon.exe" : L"netplwiz.exe"));
      return;
    case kExpandOrCollapse:
      // ToggleRow looks at nothing but the session, so a row with only that will do. It changes
      // only the remembered state, and the refresh rebuilds the rows from it.
      ToggleRow({.session = session});
      return pages_.RefreshIfCurrent(*this);
    case kCopyUserName:
      return CopyRowText(pages_.Window(), SessionUserName(session));
    // An id that belongs to none of the items does nothing.
    default:
      return;
  }
}

void UsersPage::DisconnectSelectedSession() {
  if (const std::optional<SessionRowRef> session = SelectedSession()) Disconnect(*session);
}

// If our own session cannot be determined, the warning about another user's session is shown.
// MB_DEFBUTTON2 puts the focus on No, so pressing Enter by habit signs nobody off.
bool UsersPage::ConfirmSignOff(const SessionRowRef& session) const {
  const std::wstring consequence =
      IsOwnSession(session.sessionId)
          ? TranslateText(L"Applications in this session will be asked to quit. Unsaved work may be lost.")
          : TranslateText(
                L"This is not your session. Applications in it will be asked to quit and that user's unsaved work may "
                L"be lost.");
  return ShowMessageBox(pages_.Window(),
                        FormatPlaceholders(L"Sign off %1?", {SessionUserName(session)}) + L"\r\n\r\n" + consequence,
                        N_(L"Sign off"), MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

std::optional<std::wstring> UsersPage::AskSessionMessage(const std::wstring& user_name) const {
  // Declared before the dialog, whose handlers hold a reference to it.
  std::wstring text;
  Dialog dialog({.title = N_(L"Send message"), .size = {420, 170}, .controls = kMessageControls});
  dialog.OnInit([&] {
    dialog.SetText(IDC_RECIPIENT, user_name.empty() ? TranslateText(L"Send message")
                                                    : FormatPlaceholders(L"Send message to %1", {user_name}));
    // TRUE keeps the hint visible while the empty box has the focus. The temporary string lives
    // long enough, because SendMessageW returns only after the control has handled the message.
    SendMessageW(dialog.Item(IDC_MESSAGE), EM_SETCUEBANNER, TRUE,
                 reinterpret_cast<LPARAM>(TranslateText(L"Message").c_str()));
  });
  // Read while the dialog closes, since its controls no longer exist after RunModal. Trimming
  // makes a message of nothing but spaces count as empty, which gives the same result as Cancel.
  dialog.OnClose([&] { text = TrimText(dialog.Text(IDC_MESSAGE)); });
  return dialog.RunModal(pages_.Window()) == IDOK && !text.empty() ? std::optional(text) : std::nullopt;
}

void UsersPage::ReportSessionActionResult(bool succeeded) {
  // Success means that Windows took the request, not that it has been completed. A new sample is
  // requested at once, so the list need not wait for the next regular one.
  if (succeeded) return sampling_.RequestRefreshNow();
  ShowMessageBox(pages_.Window(), N_(L"Windows could not complete the session action."), PageName(PageIndex::kUsers),
                 MB_OK | MB_ICONERROR);
}

}  // namespace zorv::host
