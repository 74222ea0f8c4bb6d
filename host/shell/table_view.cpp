/*
 * Runs one virtual list for whichever page is shown: the rows live in rows_, and the list knows
 * their count and asks for text, drawing and searches by notification. A page's refresh enters at
 * SetTableRows, which sorts, adopts the page and its columns, and swaps the rows while the
 * selection is carried over by key. Input goes the other way, from keys and mouse to calls on the
 * page, many of them followed by a refresh. A row's index or pointer therefore holds only until
 * the next refresh. `updating_` silences the notifications that the view's own selection changes
 * cause.
 */
#include "host/shell/table_view.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "core/model/clock.h"
#include "core/model/reused_list.h"
#include "host/render/gdi.h"
#include "host/render/rect.h"
#include "host/render/translation.h"
#include "host/shell/command_ids.h"
#include "host/shell/control_ids.h"
#include "host/shell/details_pane.h"
#include "host/shell/table_painter.h"
#include "host/shell/table_sort.h"

namespace zorv::host {
namespace {

constexpr int kKeyboardMenuOffset = 24;  // DIPs
constexpr LPARAM kFromKeyboard = -1;
// The sort commands take the ids up to IDM_FIT_COLUMNS, so the distance between the two limits how
// many columns can have one.
constexpr int kMostSortedColumns = IDM_FIT_COLUMNS - IDM_SORT_BY_FIRST;

constexpr DWORD kControlStyle = WS_CHILD | WS_CLIPSIBLINGS;
// LVS_OWNERDATA makes the list ask for its texts instead of storing rows. LVS_SHOWSELALWAYS keeps
// the selection visible while the focus is elsewhere.
constexpr DWORD kListStyle = kControlStyle | WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS;

bool HasPicture(const DisplayRow& row) { return row.icon || row.glyphKind != Glyph::kNone; }

// Makes the header as high as a row; by itself it fits tightly around its font.
MessageResult HeightenHeader(const Message& message) {
  if (message.id != HDM_LAYOUT) return std::nullopt;
  // The default handler fills in the layout, which is then corrected. If a row is 50 pixels high
  // and the header 40, the header grows by 10 and the area below it starts 10 lower. A header that
  // is higher already stays as it is.
  const LRESULT result = CallDefault(message);
  const HDLAYOUT& layout = message.Data<HDLAYOUT>();
  const int extra = std::max(0, ScaleForDpi(kTableRowHeight, WindowDpi(message.window)) - layout.pwpos->cy);
  layout.pwpos->cy += extra;
  layout.prc->top += extra;
  return result;
}

// The length is checked first because the comparison reads as many characters of the text as
// `start` has.
bool StartsWithIgnoringCase(std::wstring_view text, std::wstring_view start) {
  const int length = static_cast<int>(start.size());
  return text.size() >= start.size() &&
         CompareStringOrdinal(text.data(), length, start.data(), length, TRUE) == CSTR_EQUAL;
}

// A single ampersand in a menu marks an access key, so "R&D" has to be passed as "R&&D".
std::wstring EscapeMenuText(std::wstring_view text) {
  std::wstring escaped;
  for (const wchar_t c : text) escaped.append(c == L'&' ? 2 : 1, c);
  return escaped;
}

// The details pane is painted through a buffer, so erasing it beforehand would only make it
// flicker.
MessageResult SkipErasing(const Message& message) {
  return message.id == WM_ERASEBKGND ? MessageResult(TRUE) : std::nullopt;
}

}  // namespace

// columns_ is built from list_, and members are initialized in the order of their declaration, so
// list_ has to be declared first.
TableView::TableView(MessageRouter& messages, PageHost& pages, Animator& animator, MenuBar& menus)
    : pages_(pages),
      animator_(animator),
      list_(pages.CreatePageControl({.className = WC_LISTVIEWW, .style = kListStyle, .id = IDC_TABLE})),
      details_(pages.CreatePageControl(
          {.className = WC_STATICW, .style = kControlStyle | SS_OWNERDRAW, .id = IDC_DETAILS_PANE}, SkipErasing)),
      columns_(list_) {
  ListView_SetExtendedListViewStyle(list_, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
  // A list may make its header as late as its first column.
  LVCOLUMNW column{};
  ListView_InsertColumn(list_, 0, &column);
  ListView_DeleteColumn(list_, 0);
  SubclassWindow(ListView_GetHeader(list_), HeightenHeader);
  SubclassWindow(ListView_GetHeader(list_), [this](const Message& message) -> MessageResult {
    if (message.id != WM_LBUTTONUP) return std::nullopt;
    // The default handler ends the drag, so the fit has to come after it to see the final width.
    const LRESULT result = CallDefault(message);
    columns_.Fit();  // a column may have been dragged narrower
    return result;
  });
  SubclassWindow(list_, [this](const Message& message) { return HandleListMessage(message); });
  messages.OnControl(IDC_TABLE, [this](const Message& message) { return HandleNotification(message); });
  messages.OnControl(IDC_DETAILS_PANE, [this](const Message& message) -> MessageResult {
    if (message.id != WM_DRAWITEM) return std::nullopt;
    PaintDetails(message.Data<DRAWITEMSTRUCT>());
    return TRUE;
  });
  // The rows belong to the page that is being left, and page_ must not go on pointing to it.
  pages.OnPageSelected([this] { DropRows(); });
  pages.OnLayout([this](const PageLayout& layout) {
    layout_ = layout;
    PlaceControls();
  });
  pages.OnRestyle([this] { Restyle(); });
  // The header takes no focus, so the menu bar offers what its titles and dividers do.
  menus.Add(MenuSlot::kViewTable, [this](MenuBuilder& menu) { FillTableMenu(menu); });
  messages.OnCommandRange(IDM_SORT_BY_FIRST, kMostSortedColumns, [this](int column) { OnColumnClick(column); });
  messages.OnCommand(IDM_FIT_COLUMNS, [this] { FitColumnsToContent(); });
  // Gives the list its first row height and background, before any change of theme or DPI asks for
  // them.
  Restyle();
}

void TableView::FillTableMenu(MenuBuilder& menu) {
  if (!page_ || !IsWindowVisible(list_) || columns_.Get().empty()) return;
  const std::span<const TableColumn> columns = columns_.Get();
  if (page_->Options().sortable) {
    MenuBuilder sort_by = menu.AddSubmenu(N_(L"S&ort By"));
    const TableSortState& sort = page_->SortState();
    for (int column = 0; column < std::min<int>(std::ssize(columns), kMostSortedColumns); ++column) {
      // A column of width 0 gets no entry. The others keep their own column number as command, so
      // gaps do not shift the commands.
      if (columns[column].width == 0) continue;
      std::wstring title = EscapeMenuText(TranslateText(columns[column].title));
      // The first ten columns have a digit, and the tenth has 0: column 9 gives (9 + 1) % 10 = 0.
      // OnKey maps the digits back.
      if (column < 10) title += L"\t" + FormatPlaceholders(N_(L"Ctrl+%1"), {std::to_wstring((column + 1) % 10)});
      sort_by.AddRaw(IDM_SORT_BY_FIRST + column, title, {.checked = sort.column == column, .radio = true});
    }
  }
  menu.Add(IDM_FIT_COLUMNS, N_(L"Si&ze Columns to Fit\tCtrl+Plus"));
}

void TableView::FitColumnsToContent() {
  if (!page_) return;
  columns_.FitToContent(rows_, has_pictures_);
  RedrawListBelowHeader();
}

void TableView::SetTableRows(TablePage& page, std::span<const TableColumn> columns, std::vector<DisplayRow> rows,
                             std::span<const HWND> other_controls) {
  TableSortState& sort = page.SortState();
  // The page may show fewer columns than when the sort was chosen; a sort by a column that is gone
  // is reset. With a column below 0 the rows keep the order in which the page built them.
  if (sort.column >= std::ssize(columns)) sort = {};
  if (sort.column >= 0) SortTableRows(rows, sort, columns[sort.column].format, page.Options().sortUnit);

  AdoptPage(page, columns);
  columns_.ShowSort(sort);

  std::vector<HWND> controls{list_};
  if (page.Options().detailsPane) controls.push_back(details_);
  controls.insert(controls.end(), other_controls.begin(), other_controls.end());
  pages_.ShowPageControls(controls);
  // Comes last, since it asks page_ for its options and its followed process, which AdoptPage has
  // just set.
  ReplaceRows(std::move(rows));
}

void TableView::AdoptPage(TablePage& page, std::span<const TableColumn> columns) {
  // The selection style and the placing of the details pane depend on the page's options, which
  // are fixed for a page, so they are renewed only when the page changes.
  if (std::exchange(page_, &page) != &page) {
    const LONG style = GetWindowLongW(list_, GWL_STYLE) & ~LVS_SINGLESEL;
    SetWindowLongW(list_, GWL_STYLE, page.Options().multipleSelection ? style : style | LVS_SINGLESEL);
    PlaceControls();
  }
  if (!columns_.Matches(page, columns)) columns_.Rebuild(page, columns);
}

void TableView::ReplaceRows(std::vector<DisplayRow> rows) {
  const std::optional<core::ProcessKey> followed = page_->FollowedProcess();
  // Has to be read before the count changes, while the list's positions still refer to the old
  // rows.
  const TableSelection before = ReadListSelection(list_);
  const TableSelection after = CarrySelection(before, rows_, rows, followed);
  const bool count_changed = rows.size() != rows_.size();
  // Freeing thousands of rows costs nearly as much as making them.
  std::vector<DisplayRow> replaced = std::exchange(rows_, std::move(rows));
  if (page_->Options().reusesRows) spare_rows_ = core::KeepForReuse(std::move(replaced), rows_.size());
  has_pictures_ = std::ranges::any_of(rows_, HasPicture);

  // Changing the count and the selection makes the list send notifications from within these
  // calls. The flag keeps AnnounceSelection from passing half-finished states to the page.
  updating_ = true;
  if (count_changed) {
    // A shorter list drops what lay past its end.
    ListView_SetItemCountEx(list_, rows_.size(), LVSICF_NOINVALIDATEALL | LVSICF_NOSCROLL);
    WriteListSelection(list_, after);
  } else {
    WriteListSelection(list_, after, before);  // nothing has touched the list's selection since it was read
  }
  updating_ = false;

  // A new sample must not take the list away from where the user scrolled it; a new search may.
  const bool search_changed = std::exchange(shown_search_, pages_.SearchText()) != pages_.SearchText();
  if (const DisplayRow* marked = RowAt(after.mark);
      marked && (search_changed || (followed && marked->process == followed))) {
    ListView_EnsureVisible(list_, after.mark, FALSE);
  }
  // Texts may have changed even where the count has not, and the list was told not to repaint by
  // itself.
  RedrawListBelowHeader();
  InvalidateDetails();
  // Only a change in the number of selected rows is announced here; rows that merely moved are
  // still the same selection.
  if (before.selected.size() != after.selected.size()) AnnounceSelection();
}

void TableView::ShowTableStatus(std::wstring_view title, std::wstring_view message,
                                std::span<const HWND> other_controls, HWND button) {
  DropRows();
  pages_.ShowTableStatus(title, message, other_controls, button);
}

void TableView::DropRows() {
  // Makes a second call do nothing. With page_ already null, the notifications from clearing the
  // list below reach no page.
  if (!std::exchange(page_, nullptr)) return;
  WriteListSelection(list_, {});
  ListView_SetItemCountEx(list_, 0, 0);
  // Assigning a new vector gives the memory back, which clear() would not do.
  rows_ = std::vector<DisplayRow>();
  spare_rows_ = std::vector<DisplayRow>();
  pressed_.reset();
}

void TableView::PlaceControls() {
  if (!page_) return;
  RECT list = layout_.content;
  if (page_->Options().detailsPane) {
    // Without a place of its own in the layout, the pane takes a band from the bottom of the
    // list's area, at most half of it: an area 200 pixels high gives up no more than 100.
    // TakeBottom shortens `list`, so the list has to be placed afterwards.
    const int band = std::min(ScaleForDpi(kDetailsPaneHeight, WindowDpi(list_)), Height(list) / 2);
    PlaceWindow(details_, layout_.details ? *layout_.details : TakeBottom(list, band));
    InvalidateDetails();
  }
  PlaceWindow(list_, list);
}

void TableView::Restyle() {
  // A list takes its row height from its image list. It destroys the one that it holds at the end.
  const HIMAGELIST spacer = ImageList_Create(1, ScaleForDpi(kTableRowHeight, WindowDpi(list_)), ILC_COLOR32, 0, 0);
  // The list hands back its former image list, which nobody else frees; the owner destroys it at
  // the end of this method.
  const platform::Owned<HIMAGELIST, ImageList_Destroy> previous(ListView_SetImageList(list_, spacer, LVSIL_SMALL));
  ListView_SetBkColor(list_, TableBackgroundColor(CurrentTheme()));
  columns_.Fit();
}

// The header is a child window and is left out, so that it does not flicker at every refresh.
void TableView::RedrawListBelowHeader() {
  RECT header{};
  GetWindowRect(ListView_GetHeader(list_), &header);
  RECT area = ClientRect(list_);
  TakeTop(area, Height(header));
  RedrawWindow(list_, &area, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_NOCHILDREN);
}

void TableView::InvalidateDetails() { InvalidateRect(details_, nullptr, FALSE); }

bool TableView::ListColumnsMeasured() const {
  return !IsWindowVisible(list_) || std::ranges::all_of(columns_.Widths(), [](int width) { return width >= 1; });
}

void TableView::OnColumnClick(int column) {
  if (!page_ || !page_->Options().sortable || column < 0 || column >= std::ssize(columns_.Get())) return;
  TableSortState& sort = page_->SortState();
  // A click on the column that is sorted upwards turns it downwards; any other click sorts
  // upwards. The right side is complete before it is assigned, so its tests still read the old
  // state.
  sort = {column, sort.column != column || !sort.ascending};
  page_->OnSortChanged();
  pages_.RefreshPage();
  // The mark is read again after the refresh, because the row has moved with the new order.
  if (const int mark = ListView_GetSelectionMark(list_); RowAt(mark)) ListView_EnsureVisible(list_, mark, FALSE);
}

void TableView::ResetSort() {
  if (!page_) return;
  page_->SortState() = {};
  pages_.RefreshPage();
}

// Selection.

const DisplayRow* TableView::RowAt(int index) const {
  // The one bounds check for positions that come from the list: kNoRow and numbers past the end
  // give null.
  return index >= 0 && index < std::ssize(rows_) ? &rows_[index] : nullptr;
}

int TableView::FocusedIndex() const {
  const int focused = ListView_GetNextItem(list_, kNoRow, LVNI_FOCUSED);
  if (focused != kNoRow) return focused;
  // A refresh took the row out of view, where the list does not hold the focus for it.
  const DisplayRow* selected = SelectedRow();
  // The pointer lies within rows_, so its distance from the start is the row's number.
  return selected ? static_cast<int>(selected - rows_.data()) : kNoRow;
}

// A press is remembered by key, since a refresh between pressing and releasing may move the row.
// If the row is gone, the press comes to nothing.
int TableView::PressedIndex() const { return pressed_ ? FindRowByKey(rows_, pressed_->key) : kNoRow; }

// The pointers lead into rows_ and go stale when the rows are replaced. Section rows are left out,
// even if a range selection covers them.
std::vector<const DisplayRow*> TableView::SelectedRows() const {
  std::vector<const DisplayRow*> selected;
  for (const int index : ReadListSelection(list_).selected) {
    if (const DisplayRow* row = RowAt(index); row && !row->isSectionHeader) selected.push_back(row);
  }
  return selected;
}

// Among several selected rows the one with the mark speaks for all. If the mark is missing or lies
// outside the selection, the first selected row does.
const DisplayRow* TableView::SelectedRow() const {
  const std::vector<const DisplayRow*> selected = SelectedRows();
  if (selected.empty()) return nullptr;
  const DisplayRow* marked = RowAt(ListView_GetSelectionMark(list_));
  return std::ranges::count(selected, marked) != 0 ? marked : selected.front();
}

// Keys come in row order and without repeats. A row that lists several processes stands for these,
// and its own process counts only when that list is empty. Exited rows add nothing.
std::vector<core::ProcessKey> TableView::SelectedProcessKeys() const {
  std::vector<core::ProcessKey> keys;
  std::unordered_set<core::ProcessKey> seen;
  const auto add = [&](const core::ProcessKey& key) {
    if (seen.insert(key).second) keys.push_back(key);
  };
  for (const DisplayRow* row : SelectedRows()) {
    if (row->exited) continue;
    if (row->processes.empty() && row->process) add(*row->process);
    std::ranges::for_each(row->processes, add);
  }
  return keys;
}

// An unknown key leaves the selection as it is and returns false.
bool TableView::SelectRow(std::wstring_view key) {
  const int index = FindRowByKey(rows_, key);
  if (index != kNoRow) SelectIndex(index);
  return index != kNoRow;
}

// Scrolling has to come first, because WriteListSelection gives the focus only to a row in view.
// The notifications of the separate steps are silenced and replaced by one announcement at the
// end.
void TableView::SelectIndex(int index) {
  ListView_EnsureVisible(list_, index, FALSE);
  updating_ = true;
  WriteListSelection(list_, {{index}, index, index});
  updating_ = false;
  AnnounceSelection();
}

// Ignored while the view itself writes to the list; such callers announce the result themselves if
// it matters.
void TableView::AnnounceSelection() {
  if (updating_ || !page_) return;
  page_->OnSelectionChanged();
  pages_.UpdateCommandStrip();
  RedrawListBelowHeader();
  InvalidateDetails();
}

// What the list asks of its parent.

MessageResult TableView::HandleNotification(const Message& message) {
  if (message.id != WM_NOTIFY || message.Data<NMHDR>().hwndFrom != list_) return std::nullopt;
  switch (message.Data<NMHDR>().code) {
    case NM_CUSTOMDRAW:
      return CustomDraw(message.Data<NMCUSTOMDRAW>());
    case LVN_GETDISPINFOW: {
      LVITEMW& item = message.Data<NMLVDISPINFOW>().item;
      // A row may have fewer cells than there are columns; the text is then left untouched. The
      // pointer given to the list leads into rows_ and is good until the rows are replaced.
      if ((item.mask & LVIF_TEXT) && RowAt(item.iItem) && item.iSubItem >= 0 &&
          item.iSubItem < std::ssize(rows_[item.iItem].cells)) {
        item.pszText = rows_[item.iItem].cells[item.iSubItem].data();
      }
      return 0;
    }
    case LVN_ODFINDITEMW:
      return FindTypedRow(message.Data<NMLVFINDITEMW>());
    case LVN_COLUMNCLICK:
      OnColumnClick(message.Data<NMLISTVIEW>().iSubItem);
      return 0;
    // A virtual list reports a change of a whole range by the second code and other changes by the
    // first, so both are needed.
    case LVN_ITEMCHANGED:
    case LVN_ODSTATECHANGED:
      AnnounceSelection();
      return 0;
    case NM_CLICK:
      OnClick();
      return 0;
    default:
      return std::nullopt;
  }
}

LRESULT TableView::CustomDraw(const NMCUSTOMDRAW& draw) {
  // The stage before the first row reads once what the rows of this paint share. The answer asks
  // for a further call per row, and in that one the row is painted here and the list's own drawing
  // is skipped.
  if (draw.dwDrawStage == CDDS_PREPAINT) {
    painted_widths_ = columns_.Widths();
    // The focus ring shows only while the keyboard is in use and the list has the focus. If no row
    // has the focus yet, the first one gets the ring.
    painted_focus_ = keyboard_in_use_ && GetFocus() == list_ ? std::max(FocusedIndex(), 0) : kNoRow;
    return CDRF_NOTIFYITEMDRAW;
  }
  const int index = static_cast<int>(draw.dwItemSpec);
  if (draw.dwDrawStage != CDDS_ITEMPREPAINT || !page_ || !RowAt(index)) return CDRF_DODEFAULT;

  std::vector<RECT> fading;
  PaintTableRow({.dc = draw.hdc, .dpi = WindowDpi(list_), .moving = &fading},
                {*page_, columns_.Get(), painted_widths_, has_pictures_, GetTickCount64()}, rows_[index],
                {.rect = ListRowRect(list_, index),
                 .odd = index % 2 != 0,
                 .selected = ListView_GetItemState(list_, index, LVIS_SELECTED) != 0,
                 .focused = index == painted_focus_});
  // Cells that are still fading need another paint; without any, no frame is requested and the
  // animation comes to rest.
  if (!fading.empty()) animator_.RequestFrame(list_, fading);
  return CDRF_SKIPDEFAULT;
}

void TableView::PaintDetails(const DRAWITEMSTRUCT& draw) {
  const BufferedDc buffer(draw.hDC, draw.rcItem);
  std::vector<RECT> moving;
  const PaintContext context{.dc = buffer.Get(), .dpi = WindowDpi(details_), .moving = &moving};
  // The page may paint the pane itself. Otherwise the pane shows the details of the one selected
  // row, or no lines when none or several are selected.
  if (!page_ || !page_->PaintDetails(context, draw.rcItem)) {
    const std::vector<const DisplayRow*> selected = SelectedRows();
    PaintDetailsPane(context, draw.rcItem,
                     page_ && selected.size() == 1 ? page_->Details(*selected.front()) : std::vector<DetailLine>());
  }
  if (!moving.empty()) animator_.RequestFrame(details_, moving);
}

// Typing the start of a name goes to the next row that has it.
int TableView::FindTypedRow(const NMLVFINDITEMW& find) const {
  if (!page_ || !(find.lvfi.flags & (LVFI_STRING | LVFI_PARTIAL)) || !find.lvfi.psz) return kNoRow;
  // On a page with check boxes the first cell holds the box's state, so the name is in the second.
  const std::size_t name_column = page_->Options().firstColumn == FirstColumn::kCheckBox ? 1 : 0;
  for (std::size_t step = 0; step < rows_.size(); ++step) {
    // Begins at the row the list names and wraps around: from row 8 of 10 the order is 8, 9, 0 and
    // on to 7. With no rows the loop does not start, so there is no division by zero.
    const std::size_t index = (std::max(find.iStart, 0) + step) % rows_.size();
    const DisplayRow& row = rows_[index];
    if (!row.isSectionHeader && StartsWithIgnoringCase(row.Cell(name_column), find.lvfi.psz)) {
      return static_cast<int>(index);
    }
  }
  return kNoRow;
}

// The list's own input.

MessageResult TableView::HandleListMessage(const Message& message) {
  // Returning a value ends the message here; breaking out of the switch passes it on to the list's
  // own handling.
  switch (message.id) {
    case WM_SIZE: {
      // The list must take its new size first, since the columns are fitted to that.
      const LRESULT result = CallDefault(message);
      columns_.Fit();
      return result;
    }
    case WM_PAINT: {
      const std::int64_t started = core::SteadyNowNs();
      const LRESULT result = CallDefault(message);
      animator_.NotePaint(started);
      return result;
    }
    case WM_NOTIFY:
      // The header reports to its parent, which is the list, so its width changes arrive here and
      // not in HandleNotification.
      if (message.Data<NMHDR>().code == HDN_ITEMCHANGEDW) {
        const auto& change = message.Data<NMHEADERW>();
        if (change.pitem && (change.pitem->mask & HDI_WIDTH)) columns_.NoteResized(change.iItem);
      }
      break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // The focus ring depends on which window has the focus.
      RedrawListBelowHeader();
      break;
    case WM_GETDLGCODE:
      // Without this a dialog-style message loop would use Enter for its default button before the
      // list sees it.
      if (message.wParam == VK_RETURN) return DLGC_WANTMESSAGE;
      break;
    case WM_KEYUP:  // also that of the Tab which led here
      if (!std::exchange(keyboard_in_use_, true)) RedrawListBelowHeader();
      break;
    case WM_KEYDOWN:
      if (OnKey(message)) return 0;
      break;
    case WM_CHAR:  // commands, not part of a name typed to find a row
      if (message.wParam == L'\r' || (message.wParam == L' ' && SpaceActivates(FocusedIndex()))) return 0;
      break;
    case WM_LBUTTONDOWN:
      if (OnLeftButtonDown(message.Point())) return 0;
      break;
    case WM_LBUTTONDBLCLK:
      OnDoubleClick(message.Point());
      return 0;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      OnRightButtonDown(message.Point());
      return 0;
    case WM_RBUTTONUP:
      // A menu opens only if the press began on a row that still exists, and not after a press on
      // a section's title or below the rows.
      if (PressedIndex() != kNoRow) {
        POINT point = message.Point();
        ClientToScreen(list_, &point);
        ShowContextMenu(point);
      }
      return 0;
    case WM_CONTEXTMENU:
      if (reinterpret_cast<HWND>(message.wParam) == list_) {
        // A position of -1 in both halves means that the menu was asked for by key and that there
        // is no mouse position to use.
        const bool keyboard = static_cast<int>(message.lParam) == kFromKeyboard;
        ShowContextMenu(keyboard ? std::nullopt : std::optional(message.Point()));
      }
      return 0;
    default:
      break;
  }
  return std::nullopt;
}

TableView::Hit TableView::HitTest(POINT point) const {
  LVHITTESTINFO info{};
  info.pt = point;
  ListView_SubItemHitTest(list_, &info);
  const DisplayRow* row = RowAt(info.iItem);
  if (!page_ || !row) return {};

  const FirstColumn kind = info.iSubItem == 0 ? page_->Options().firstColumn : FirstColumn::kText;
  // The whole first cell counts as the check box, not just the painted square.
  if (kind == FirstColumn::kCheckBox) return {info.iItem, RowPart::kCheckBox};
  // Uses the same rectangle as the painter, so that the clickable square is the visible one. On a
  // row without children a click there is an ordinary one.
  const bool on_chevron = kind == FirstColumn::kTree && row->hasChildren &&
                          Contains(ChevronRect(ListRowRect(list_, info.iItem), row->depth, WindowDpi(list_)), point);
  return {info.iItem, on_chevron ? RowPart::kChevron : RowPart::kOther};
}

// Every new press drops the one before it and hides the keyboard's focus ring until a key is used
// again.
void TableView::BeginPress() {
  SetFocus(list_);
  pressed_.reset();
  if (std::exchange(keyboard_in_use_, false)) RedrawListBelowHeader();
}

// False leaves the press to the list, which selects.
bool TableView::OnLeftButtonDown(POINT point) {
  BeginPress();
  const Hit hit = HitTest(point);
  if (hit.row == kNoRow) return false;
  // Swallows the press, so that a section's title cannot be selected by it.
  if (rows_[hit.row].isSectionHeader) return true;
  // A chevron opens or closes its row without selecting it.
  if (hit.part == RowPart::kChevron) {
    Toggle(hit.row);
    return true;
  }
  // Set before the list handles the press, because the NM_CLICK that may follow is judged by it in
  // OnClick.
  pressed_ = Press{rows_[hit.row].key, hit.part};
  return false;
}

void TableView::OnClick() {
  const int index = PressedIndex();
  // An ordinary row needs no more than the selection, which the list has made already. A check box
  // or an action row acts on a single click.
  if (index != kNoRow && (pressed_->part == RowPart::kCheckBox || rows_[index].isActionRow)) Activate(index);
}

void TableView::OnDoubleClick(POINT point) {
  // Windows reports the second press of a fast pair as a double click, so the chevron has to act
  // here as well; two fast clicks then toggle twice.
  if (const Hit hit = HitTest(point); hit.part == RowPart::kChevron) return Toggle(hit.row);
  // The first click has acted on a check box or an action row already.
  const int index = PressedIndex();
  const bool opens = index != kNoRow && pressed_->part == RowPart::kOther && !rows_[index].isActionRow;
  // Cleared before the row is opened, as that may refresh the table; `opens` and `index` have been
  // settled by then.
  pressed_.reset();
  if (opens) Open(index);
}

void TableView::OnRightButtonDown(POINT point) {
  BeginPress();
  const Hit hit = HitTest(point);
  if (hit.row == kNoRow || rows_[hit.row].isSectionHeader) return;
  pressed_ = Press{rows_[hit.row].key, RowPart::kOther};

  TableSelection selection = ReadListSelection(list_);
  // A right click outside the selection selects that row alone. Inside it the whole selection
  // stays, and only focus and mark move to the row, so that SelectedRow returns the one that was
  // clicked.
  if (!std::ranges::binary_search(selection.selected, hit.row)) return SelectIndex(hit.row);
  updating_ = true;
  WriteListSelection(list_, {std::move(selection.selected), hit.row, hit.row});
  updating_ = false;
  AnnounceSelection();
}

void TableView::ShowContextMenu(std::optional<POINT> screen_point) {
  pressed_.reset();
  const DisplayRow* selected = SelectedRow();
  if (!page_ || !selected) return;
  // From the keyboard the menu opens at the selected row, which is scrolled into view first. If
  // the list is scrolled sideways the row's left edge is negative, and 0 is used in its place.
  if (!screen_point) {
    const int index = static_cast<int>(selected - rows_.data());
    ListView_EnsureVisible(list_, index, FALSE);
    const RECT rect = ListRowRect(list_, index);
    screen_point = {std::max<LONG>(rect.left, 0) + ScaleForDpi(kKeyboardMenuOffset, WindowDpi(list_)), Center(rect).y};
    ClientToScreen(list_, &*screen_point);
  }
  // Copied because the page may replace rows_ while the menu is open, which would leave `selected`
  // dangling.
  const DisplayRow row = *selected;
  // Paints the new selection before the menu takes over the input.
  UpdateWindow(list_);
  pages_.SetContextMenuOpen(true);
  page_->ShowListContextMenu(row, *screen_point);
  pages_.SetContextMenuOpen(false);
  pages_.RefreshPage();  // with the snapshots that it was held back from
}

bool TableView::OnKey(const Message& message) {
  if (!page_) return false;
  const int index = FocusedIndex();
  const DisplayRow* row = RowAt(index);
  const bool on_row = row && !row->isSectionHeader;
  const bool is_repeat = (HIWORD(message.lParam) & KF_REPEAT) != 0;
  // The header takes no focus, so Ctrl with a digit stands for a click on one of the first ten titles.
  if (message.wParam >= '0' && message.wParam <= '9' && GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) >= 0) {
    // A held key would flip the direction again and again, so repeats are swallowed without
    // effect. '1' stands for column 0 and '0' for column 9; OnColumnClick ignores a column that is
    // not there.
    if (!is_repeat) OnColumnClick(message.wParam == '0' ? 9 : static_cast<int>(message.wParam - '1'));
    return true;
  }
  // As in every list of Windows: Ctrl with the plus key sizes each column to its content.
  if ((message.wParam == VK_ADD || message.wParam == VK_OEM_PLUS) && GetKeyState(VK_CONTROL) < 0) {
    if (!is_repeat) FitColumnsToContent();
    return true;
  }
  switch (message.wParam) {
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_HOME:
    case VK_END:
      MoveFocus(message);
      return true;
    case VK_LEFT:
    case VK_RIGHT:
      return on_row && page_->Options().firstColumn == FirstColumn::kTree &&
             OnTreeKey(index, message.wParam == VK_RIGHT);
    case VK_RETURN:
      // Enter is taken even when nothing opens, so it does not reach the list.
      if (on_row && !is_repeat) Open(index);
      return true;
    case VK_SPACE:
      // When Space is not a command here, it goes on to the list, which selects or takes it as
      // part of a typed name.
      if (!SpaceActivates(index)) return false;
      if (!is_repeat) Activate(index);
      return true;
    default:
      return false;
  }
}

// Asked for both the key and the character it produces, so that the two agree: a Space that acts
// on a row is not also searched for as text.
bool TableView::SpaceActivates(int index) const {
  const DisplayRow* row = RowAt(index);
  if (!page_ || !row || row->isSectionHeader) return false;
  const TableOptions& options = page_->Options();
  return row->isActionRow || (options.firstColumn == FirstColumn::kCheckBox && options.spaceTogglesCheckBox);
}

// As in a tree control. False leaves the key to scroll the list sideways.
bool TableView::OnTreeKey(int index, bool expand) {
  const DisplayRow& row = rows_[index];
  // Right opens a closed row and Left closes an open one.
  if (row.hasChildren && row.expanded != expand) {
    Toggle(index);
    return true;
  }
  // Otherwise Left goes to the parent, the nearest row above with a smaller depth: with depths 0,
  // 1, 2, 2 it leads from the fourth row to the second. Right does not enter the loop, and a
  // section's title ends it.
  for (int above = index - 1; !expand && above >= 0 && !rows_[above].isSectionHeader; --above) {
    if (rows_[above].depth >= row.depth) continue;
    SelectIndex(above);
    return true;
  }
  return false;
}

// Steps over a section's title.
void TableView::MoveFocus(const Message& message) {
  // A refresh may have withheld the focus from a row out of view. The list moves on from its
  // focused row, so it gets the focus back before it handles the key.
  if (const int from = FocusedIndex(); from != kNoRow) ListView_SetItemState(list_, from, LVIS_FOCUSED, LVIS_FOCUSED);
  CallDefault(message);
  const int index = FocusedIndex();
  if (!RowAt(index) || !rows_[index].isSectionHeader) return;
  // The list has stopped on a title, so one more step follows in the same direction. A title in
  // the very first row has nothing above it, and the step goes down instead.
  const bool upwards = (message.wParam == VK_UP || message.wParam == VK_PRIOR) && index > 0;
  CallDefault({message.window, WM_KEYDOWN, static_cast<WPARAM>(upwards ? VK_UP : VK_DOWN), message.lParam});
}

// The page gets a copy of the row, because it may refresh itself before it returns.
void TableView::Toggle(int index) {
  page_->ToggleRow(DisplayRow(rows_[index]));
  pages_.RefreshPage();
}

void TableView::Open(int index) {
  // Enter and a double click both end here: an action row acts, a row with children opens or
  // closes, and any other is passed to the page.
  if (rows_[index].isActionRow) return Activate(index);
  if (rows_[index].hasChildren) return Toggle(index);
  page_->OpenRow(DisplayRow(rows_[index]));
}

void TableView::Activate(int index) {
  // Copied before the selection changes, since that notifies the page, which may replace the rows.
  // For the same reason page_ is tested again afterwards.
  const DisplayRow row = rows_[index];
  SelectIndex(index);
  if (page_) page_->ActivateRow(row);
}

}  // namespace zorv::host
