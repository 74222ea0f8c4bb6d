/*
 * Shows the recorded runs of one benchmark kind in a sortable list, with an editor that opens over
 * a note. FillBenchmarkHistoryList copies the ordered runs into rows_, and row n of the list must
 * stand for rows_[n], because selecting, copying, deleting and editing all look runs up that way.
 * Changes go to the history first; then the list is filled again or a single cell is updated. An
 * open editor is committed before the list is laid out, scrolled or refilled, while deleting and
 * clearing discard it.
 */
#include "host/benchmarks/history/history_pane.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <utility>

#include "host/benchmarks/history/history_file.h"
#include "host/render/clipboard.h"
#include "host/render/controls.h"
#include "host/render/gdi.h"
#include "host/render/menu.h"
#include "host/render/paint_context.h"
#include "host/render/rect.h"
#include "host/shell/control_ids.h"
#include "host/shell/window_messages.h"

namespace zorv::host {
namespace {

// These lengths are unscaled; each use passes them through ScaleForDpi.
constexpr int kMargin = 12;
constexpr int kHeaderHeight = 28;
constexpr int kHeaderGap = 6;
constexpr int kDateWidth = 150;
constexpr int kColumnWidth = 120;
constexpr int kTitlePadding = 26;  // with room for the sort arrow
constexpr int kScrollBarRoom = 24;
constexpr int kNotesColumn = static_cast<int>(HistoryColumn::kNotes);

std::wstring ColumnTitle(const BenchmarkUnits& units) {
  return TranslateText(units.label) + L" (" + TranslateText(units.unit) + L")";
}

// The text is taken by value because the list view macro wants a pointer to writable characters.
void SetCell(HWND list, int row, HistoryColumn column, std::wstring text) {
  ListView_SetItemText(list, row, static_cast<int>(column), text.data());
}

// The system would paint a selected row in its own colours, whatever the theme.
LRESULT ColorRow(NMLVCUSTOMDRAW& draw) {
  // The list sends a notification for each row only if this first stage asks for it.
  if (draw.nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
  const Theme& theme = CurrentTheme();
  // The state is asked of the list itself, and the flag is then cleared in the drawing data, so
  // that the system leaves its own highlight out and uses the two colours set here.
  const bool selected = ListView_GetItemState(draw.nmcd.hdr.hwndFrom, draw.nmcd.dwItemSpec, LVIS_SELECTED) != 0;
  draw.nmcd.uItemState &= ~CDIS_SELECTED;
  draw.clrText = theme.TextColor();
  draw.clrTextBk = selected ? theme.SelectionColor() : theme.FieldColor();
  // This result tells the control to pick up the changed colours.
  return CDRF_NEWFONT;
}

// From the keyboard, a menu opens at the row that has the focus.
POINT MenuPoint(const Message& message) {
  // A context menu message from the keyboard carries -1 for both coordinates. One of them alone
  // can be a real position on a screen to the left of or above the main one.
  if (const POINT cursor = message.Point(); cursor.x != -1 || cursor.y != -1) return cursor;
  RECT row{};
  // With no focused row the call fails, and the menu opens near the top left corner of the list.
  ListView_GetItemRect(message.window, ListView_GetNextItem(message.window, -1, LVNI_FOCUSED), &row, LVIR_LABEL);
  POINT point = {row.left, row.bottom};
  ClientToScreen(message.window, &point);
  return point;
}

}  // namespace

// Zero means that the window is too low for the pane. At 96 dpi, a client height of 400 gives 110,
// because a quarter would be only 100; 600 gives 150, and 1000 is held to 230.
int BenchmarkHistoryListHeight(int client_height, int dpi) {
  if (client_height < ScaleForDpi(380, dpi)) return 0;
  return std::clamp(client_height / 4, ScaleForDpi(110, dpi), ScaleForDpi(230, dpi));
}

// The handlers keep a plain pointer to this pane, so it must outlive their use by the router. They
// are registered before CreateControls has run, which is why HandleKey checks list_.
BenchmarkHistoryPane::BenchmarkHistoryPane(MessageRouter& messages, PageHost& pages, BenchmarkHistory& history)
    : messages_(messages), pages_(pages), history_(history) {
  messages.OnControl(IDC_BENCHMARK_HISTORY, [this](const Message& message) { return HandleNotification(message); });
  messages.OnCommand(IDC_CLEAR_HISTORY, [this] { ClearBenchmarkHistory(); });
  messages.OnControl(IDC_HISTORY_NOTE, [this](const Message& message) {
    if (message.id == WM_COMMAND && HIWORD(message.wParam) == EN_KILLFOCUS) CommitNote();
    return MessageResult(0);
  });
  messages.OnMessage(WM_APP_EDIT_HISTORY_NOTE,
                     [this](const Message& message) { BeginHistoryNoteEdit(static_cast<int>(message.wParam)); });
  messages.AddInputFilter([this](const MSG& message) { return HandleKey(message); });
  // Text still in the editor at shutdown would otherwise be lost.
  messages.OnShutdown([this] { CommitNote(); });
}

void BenchmarkHistoryPane::CreateControls() {
  if (list_) return;
  caption_ = pages_.CreatePageControl(
      ControlOptions(ControlKind::kLabel, IDC_HISTORY_CAPTION, N_(L"History"), SS_CENTERIMAGE));
  list_ = pages_.CreatePageControl(ControlOptions(ControlKind::kListView, IDC_BENCHMARK_HISTORY),
                                   [this](const Message& message) { return HandleListMessage(message); });
  ListView_SetExtendedListViewStyle(list_, LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP | LVS_EX_DOUBLEBUFFER);
  for (int index = 0; index < kHistoryColumnCount; ++index) {
    // Only the subitem number is set here; SetColumns gives the titles and widths, which depend on
    // the kind and the dpi. Users can drag columns into another order, but the subitem numbers
    // stay the same, and sorting and cells go by those.
    const LVCOLUMNW column{.mask = LVCF_SUBITEM, .iSubItem = index};
    ListView_InsertColumn(list_, index, &column);
  }
  clear_button_ =
      pages_.CreatePageControl(ControlOptions(ControlKind::kButton, IDC_CLEAR_HISTORY, N_(L"Clear History...")));
}

bool BenchmarkHistoryPane::Place(RECT& area, int dpi) {
  // The editor lies at a fixed place in the main window and would not follow the list when it
  // moves.
  CommitNote();
  const int list_height = BenchmarkHistoryListHeight(Height(ClientRect(messages_.Window())), dpi);
  if (list_height == 0) return false;

  const int margin = ScaleForDpi(kMargin, dpi);
  // Space is taken from the bottom up: margin, list, gap, header, gap. What remains in area is
  // left to the caller, and on a false return area is unchanged.
  TakeBottom(area, margin);
  PlaceWindow(list_, Inset(TakeBottom(area, list_height), margin, 0));
  TakeBottom(area, ScaleForDpi(kHeaderGap, dpi));
  RECT header = Inset(TakeBottom(area, ScaleForDpi(kHeaderHeight, dpi)), margin, 0);
  TakeBottom(area, ScaleForDpi(kHeaderGap, dpi));
  // The button takes its width from the header first, and the caption gets the rest.
  PlaceWindow(clear_button_, TakeRight(header, IdealControlWidth(clear_button_)));
  PlaceWindow(caption_, header);
  FitNotesColumn();
  return true;
}

void BenchmarkHistoryPane::FillBenchmarkHistoryList(BenchmarkKind kind) {
  if (!list_) return;
  // The commit and the selection both depend on the old kind_ and rows_, so they must come before
  // either is replaced.
  CommitNote();
  const std::vector<BenchmarkRun> selected = SelectedRuns();
  // Rows of another kind do not count, so a switch to a kind that has runs also lays out the page.
  const bool had_rows = kind == kind_ && !rows_.empty();
  kind_ = kind;
  rows_ = BenchmarkHistoryOrder(history_.Runs(kind), sort_);

  SetColumns();
  ListView_DeleteAllItems(list_);
  const BenchmarkDescriptor& benchmark = DescribeBenchmark(kind);
  for (int row = 0; const BenchmarkRun& run : rows_) {
    // The selection is restored by run id, because sorting, adding or deleting runs changes the
    // row numbers.
    const bool was_selected = std::ranges::find(selected, run.id, &BenchmarkRun::id) != selected.end();
    const LVITEMW item{.mask = LVIF_STATE,
                       .iItem = row,
                       .state = was_selected ? LVIS_SELECTED | LVIS_FOCUSED : 0U,
                       .stateMask = LVIS_SELECTED | LVIS_FOCUSED};
    // The row must exist before its cells can be set.
    ListView_InsertItem(list_, &item);
    SetCell(list_, row, HistoryColumn::kDate, FormatHistoryDate(run.recordedAt));
    SetCell(list_, row, HistoryColumn::kLeft, FormatHistoryValue(benchmark.left.Shown(run.left)));
    SetCell(list_, row, HistoryColumn::kRight, FormatHistoryValue(benchmark.right.Shown(run.right)));
    SetCell(list_, row, HistoryColumn::kNotes, run.note);
    ++row;
  }
  EnableWindow(clear_button_, !rows_.empty());
  if (had_rows == !rows_.empty()) return;
  // The pane is shown only while it has runs.
  const HWND focus = GetFocus();
  // Focus is moved away before the layout, or the keyboard would be left with a control that is
  // disabled or hidden.
  if (rows_.empty() && (focus == clear_button_ || focus == list_)) SetFocus(messages_.Window());
  pages_.LayoutPage();
}

void BenchmarkHistoryPane::SetColumns() {
  const int dpi = WindowDpi(list_);
  const BenchmarkDescriptor& benchmark = DescribeBenchmark(kind_);
  std::wstring titles[kHistoryColumnCount] = {TranslateText(L"Date"), ColumnTitle(benchmark.left),
                                              ColumnTitle(benchmark.right), TranslateText(L"Notes")};
  for (int index = 0; index < kHistoryColumnCount; ++index) {
    // A column is at least its standard width and grows when a translated title needs more.
    const int width =
        std::max<int>(ScaleForDpi(index == 0 ? kDateWidth : kColumnWidth, dpi),
                      MeasureText(CreateUiFonts(dpi).body, titles[index]).cx + ScaleForDpi(kTitlePadding, dpi));
    const LVCOLUMNW column{.mask = LVCF_TEXT | LVCF_WIDTH, .cx = width, .pszText = titles[index].data()};
    ListView_SetColumn(list_, index, &column);

    HDITEMW header{.mask = HDI_FORMAT, .fmt = HDF_STRING};
    // The format is replaced as a whole, so a column that is no longer sorted by loses its arrow
    // here.
    if (index == static_cast<int>(sort_.column)) header.fmt |= sort_.ascending ? HDF_SORTUP : HDF_SORTDOWN;
    Header_SetItem(ListView_GetHeader(list_), index, &header);
  }
  FitNotesColumn();
}

// Gives the notes column whatever width the others leave. At 96 dpi, a list 900 wide with columns
// of 150, 120 and 120 leaves 486 after the room for the scroll bar. A list 400 wide would leave
// -14, so the minimum of 120 applies and the list scrolls sideways. The room is kept whether or
// not the bar is showing, so its coming and going does not matter.
void BenchmarkHistoryPane::FitNotesColumn() {
  const int dpi = WindowDpi(list_);
  int rest = Width(WholeRect(list_)) - ScaleForDpi(kScrollBarRoom, dpi);
  for (int index = 0; index < kNotesColumn; ++index) rest -= ListView_GetColumnWidth(list_, index);
  ListView_SetColumnWidth(list_, kNotesColumn, std::max(rest, ScaleForDpi(kColumnWidth, dpi)));
}

MessageResult BenchmarkHistoryPane::HandleNotification(const Message& message) {
  // Returning no value marks a message as not handled here, unlike a result of 0.
  if (message.id != WM_NOTIFY) return std::nullopt;
  switch (message.Data<NMHDR>().code) {
    case NM_CUSTOMDRAW:
      return ColorRow(message.Data<NMLVCUSTOMDRAW>());
    case LVN_COLUMNCLICK:
      sort_.Choose(static_cast<HistoryColumn>(message.Data<NMLISTVIEW>().iSubItem));
      Refill();
      return 0;
    case NM_CLICK:
      // Posted, because the list takes the focus back when it has finished with the click.
      if (const auto& click = message.Data<NMITEMACTIVATE>(); click.iItem >= 0 && click.iSubItem == kNotesColumn) {
        PostMessageW(messages_.Window(), WM_APP_EDIT_HISTORY_NOTE, click.iItem, 0);
      }
      return 0;
    default:
      return std::nullopt;
  }
}

MessageResult BenchmarkHistoryPane::HandleListMessage(const Message& message) {
  // The editor would be left standing over another row.
  if (message.id == WM_VSCROLL || message.id == WM_HSCROLL || message.id == WM_MOUSEWHEEL) CommitNote();
  // As in the tables: the header takes no focus, so Ctrl with a digit stands for a click on a title.
  if (const WPARAM key = message.wParam; message.id == WM_KEYDOWN && key >= '1' && key < '1' + kHistoryColumnCount &&
                                         GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) >= 0) {
    // A held key sorts once only; its repeats are still consumed by the return below.
    if (!(HIWORD(message.lParam) & KF_REPEAT)) {
      // The digit 1 stands for column 0, the date.
      sort_.Choose(static_cast<HistoryColumn>(key - '1'));
      Refill();
    }
    return 0;
  }
  if (message.id != WM_CONTEXTMENU) return std::nullopt;
  ShowBenchmarkHistoryMenu(MenuPoint(message));
  return 0;
}

// Returns true when the key was used. Each key is tied to the window it was sent to, so Delete
// inside the note editor removes text and not runs.
bool BenchmarkHistoryPane::HandleKey(const MSG& message) {
  if (message.message != WM_KEYDOWN || !list_) return false;
  const WPARAM key = message.wParam;
  if (edit_ && message.hwnd == edit_->editor.Get() && (key == VK_RETURN || key == VK_ESCAPE)) {
    // Return saves the note and Escape drops it. The edit is ended before the focus moves, so that
    // the loss of focus finds nothing left to commit.
    EndHistoryNoteEdit(key == VK_RETURN);
    SetFocus(list_);
  } else if (message.hwnd == list_ && key == VK_DELETE) {
    DeleteSelectedBenchmarkRuns();
  } else if (message.hwnd == list_ && key == VK_F2) {
    BeginHistoryNoteEdit(ListView_GetNextItem(list_, -1, LVNI_FOCUSED));
  } else {
    return false;
  }
  return true;
}

// Returns copies in the order shown, so that they stay valid when rows_ is replaced, as happens
// during a refill.
std::vector<BenchmarkRun> BenchmarkHistoryPane::SelectedRuns() const {
  std::vector<BenchmarkRun> selected;
  for (int row = -1; (row = ListView_GetNextItem(list_, row, LVNI_SELECTED)) >= 0;) selected.push_back(rows_.at(row));
  return selected;
}

void BenchmarkHistoryPane::BeginHistoryNoteEdit(int row) {
  CommitNote();
  // The row may be -1 when nothing has the focus, or may come from a posted message that arrives
  // after the rows have changed, so it is checked against the present rows.
  if (row < 0 || row >= std::ssize(rows_) || !IsWindowVisible(list_)) return;
  ListView_EnsureVisible(list_, row, FALSE);
  RECT cell{};
  if (!ListView_GetSubItemRect(list_, row, kNotesColumn, LVIR_BOUNDS, &cell)) return;
  // A narrow window shows only the start of the column, or none of it.
  if (const int hidden = cell.right - ClientRect(list_).right; hidden > 0) {
    // If the cell ends at 900 and the client area at 700, the list scrolls by 200. The cell has
    // then moved and is measured again, and a column wider than the window is edited from the left
    // edge.
    ListView_Scroll(list_, hidden, 0);
    ListView_GetSubItemRect(list_, row, kNotesColumn, LVIR_BOUNDS, &cell);
    cell.left = std::max(cell.left, 0L);
  }
  // The editor is a child of the main window and not of the list, so the cell needs that window's
  // coordinates.
  MapWindowRect(list_, messages_.Window(), &cell);

  const int dpi = WindowDpi(list_);
  WindowOptions options = ControlOptions(ControlKind::kEdit, IDC_HISTORY_NOTE);
  options.parent = messages_.Window();
  // The negative inset makes the editor slightly taller than the row, above and below.
  options.bounds = Inset(cell, 0, -ScaleForDpi(2, dpi));
  const HWND editor = CreateWindowTranslated(options);
  if (!editor) return;
  // The edit remembers the run's id and not its row, which is only a position in the current
  // order.
  edit_ = NoteEdit{platform::OwnedWindow(editor), rows_[row].id};
  SetControlFont(editor, CreateUiFonts(dpi).body);
  ApplyDarkModeToWindow(editor);
  SetWindowTextRaw(editor, rows_[row].note);
  // This limit counts the same units as the history's own, so a note typed here is stored without
  // being cut.
  Edit_LimitText(editor, kLongestBenchmarkNote);
  Edit_SetSel(editor, 0, -1);
  SetWindowPos(editor, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  SetFocus(editor);
}

void BenchmarkHistoryPane::EndHistoryNoteEdit(bool commit) {
  // Taken out first: the editor loses the focus as it goes, which leads here again.
  const std::optional<NoteEdit> edit = std::exchange(edit_, std::nullopt);
  // The editor window is owned by the local edit, so it is destroyed on return from here, after
  // its text has been read where that is needed.
  if (!edit || !commit) return;
  const std::wstring note = WindowText(edit->editor.Get());
  // False means that the note is unchanged or the run is gone, and then the list needs no update.
  if (!history_.SetNote(kind_, edit->runId, note)) return;
  // A changed note can move its row when the list is sorted by notes. Under any other sort the
  // order stands, so one cell is updated and the list keeps its scroll position.
  if (sort_.column == HistoryColumn::kNotes) return Refill();
  // The run is still in rows_, because a fill commits the open edit before it replaces them.
  const auto row = std::ranges::find(rows_, edit->runId, &BenchmarkRun::id);
  row->note = note;
  SetCell(list_, static_cast<int>(row - rows_.begin()), HistoryColumn::kNotes, note);
}

void BenchmarkHistoryPane::ShowBenchmarkHistoryMenu(POINT screen_point) {
  enum Command { kCopy = 1, kDelete = 2 };
  // Both commands are greyed when no row is selected.
  const MenuItemState state{.enabled = ListView_GetSelectedCount(list_) > 0};
  PopupMenu menu;
  menu.Add(kCopy, N_(L"&Copy"), state);
  menu.Add(kDelete, N_(L"&Delete"), state);
  const int command = menu.Track(messages_.Window(), screen_point);
  if (command == kDelete) DeleteSelectedBenchmarkRuns();
  // The selection is read after the menu has closed, since messages are still handled while it is
  // open and the rows may have changed.
  if (const std::vector<BenchmarkRun> runs = SelectedRuns(); command == kCopy && !runs.empty()) {
    CopyTextToClipboard(messages_.Window(), BenchmarkHistoryCsv(kind_, runs));
  }
}

void BenchmarkHistoryPane::DeleteSelectedBenchmarkRuns() {
  // The open edit is dropped, as its run may be among those to be deleted.
  EndHistoryNoteEdit(false);
  std::vector<std::uint64_t> ids;
  // The ids are gathered before anything is deleted, while the list and rows_ still agree. With no
  // selection the list of ids is empty, and the history neither changes nor saves.
  for (const BenchmarkRun& run : SelectedRuns()) ids.push_back(run.id);
  history_.Delete(kind_, ids);
  Refill();
}

void BenchmarkHistoryPane::ClearBenchmarkHistory() {
  if (rows_.empty()) return;
  // A run of all benchmarks may move on to another kind while the question is open.
  const BenchmarkKind kind = kind_;
  const std::wstring question =
      FormatPlaceholders(L"Clear %1 benchmark history?", {TranslateText(DescribeBenchmark(kind).name)}) + L"\n\n" +
      TranslateText(L"This removes every recorded run and note. There is no undo.");
  // Cancel is the default button, so pressing Enter at once does not clear anything.
  if (ShowMessageBox(messages_.Window(), question, N_(L"Clear History"),
                     MB_OKCANCEL | MB_ICONWARNING | MB_DEFBUTTON2) != IDOK)
    return;
  EndHistoryNoteEdit(false);
  // Clears the kind named in the question, even if the pane has moved on to another by now.
  history_.Clear(kind);
  Refill();
}

}  // namespace zorv::host
