/*
 * Gives a list view the columns of a page and shares its width among them. Rebuild replaces the
 * columns, Fit adapts them to the list's current width, and both take their numbers from
 * FittedWidths. Widths that the user chose, by dragging or through FitToContent, are kept per page
 * in DIPs and replace the page's defaults from then on. While this code changes widths itself,
 * fitting_ is set, so that the changes are not mistaken for the user's.
 */
#include "host/shell/table_columns.h"

#include <commctrl.h>

#include <algorithm>
#include <numeric>
#include <utility>

#include "host/render/dpi.h"
#include "host/render/gdi.h"
#include "host/render/rect.h"
#include "host/render/translation.h"
#include "host/render/ui_fonts.h"
#include "host/shell/table_painter.h"

namespace zorv::host {
namespace {

constexpr int kTitleMargins = 13;

// A column that was given no width shows no title.
int TitleWidth(const TableColumn& column, int dpi) {
  if (column.width == 0) return 0;
  return MeasureText(CreateUiFonts(dpi).body, TranslateText(column.title)).cx + ScaleForDpi(kTitleMargins, dpi);
}

}  // namespace

// Only title and format are compared, so a changed default width alone does not count as a
// different set of columns.
bool TableColumns::Matches(const TablePage& page, std::span<const TableColumn> columns) const {
  return page_ == &page && std::ranges::equal(columns_, columns, [](const TableColumn& a, const TableColumn& b) {
           return a.title == b.title && a.format == b.format;
         });
}

void TableColumns::Rebuild(const TablePage& page, std::span<const TableColumn> columns) {
  // Deleting and inserting columns can send notifications that lead to Fit or NoteResized, which
  // do nothing while this is set.
  fitting_ = true;
  // Going from the last column down keeps the remaining indexes valid.
  for (int column = static_cast<int>(columns_.size()); column-- > 0;) ListView_DeleteColumn(list_, column);
  if (page_ == &page) user_widths_.erase(&page);  // they were those of other columns
  page_ = &page;
  columns_.assign(columns.begin(), columns.end());
  // The new header items carry no arrow, so the remembered sort is reset to let ShowSort apply it
  // again.
  shown_sort_ = {};

  const std::vector<int> widths = FittedWidths();
  for (std::size_t index = 0; index < columns_.size(); ++index) {
    LVCOLUMNW column{};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
    column.fmt = columns_[index].format == ColumnFormat::kText ? LVCFMT_LEFT : LVCFMT_RIGHT;
    column.cx = widths[index];
    column.pszText = columns_[index].title.data();
    ListView_InsertColumn(list_, index, &column);
  }
  fitting_ = false;
}

void TableColumns::ShowSort(const TableSortState& sort) {
  // The new state is stored and the old one compared in one step. An unchanged sort costs no calls
  // to the header.
  if (std::exchange(shown_sort_, sort) == sort) return;
  const HWND header = ListView_GetHeader(list_);
  for (int column = 0; column < std::ssize(columns_); ++column) {
    HDITEMW item{};
    item.mask = HDI_FORMAT;
    Header_GetItem(header, column, &item);
    const int before = item.fmt;
    // Both arrows are removed first, so the column that was sorted before loses its own and at
    // most one column has an arrow.
    item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
    if (column == sort.column) item.fmt |= sort.ascending ? HDF_SORTUP : HDF_SORTDOWN;
    if (item.fmt != before) Header_SetItem(header, column, &item);
  }
  InvalidateRect(header, nullptr, FALSE);
}

bool TableColumns::Stretches(std::size_t column) const {
  const bool is_check_box = column == 0 && page_->Options().firstColumn == FirstColumn::kCheckBox;
  return columns_[column].format == ColumnFormat::kText && !is_check_box;
}

// Takes the room from what the columns have beyond their titles, for as long as that is enough.
void TableColumns::Squeeze(std::vector<int>& widths, int available, int dpi) const {
  std::vector<int> floors;
  for (const TableColumn& column : columns_) floors.push_back(TitleWidth(column, dpi));
  // When even the titles do not fit, the floor falls to one pixel each and titles may be cut.
  if (std::reduce(floors.begin(), floors.end()) > available) std::ranges::fill(floors, 1);
  const int kept = std::reduce(floors.begin(), floors.end());
  // At least 1, as it is a divisor and widths may already equal their floors.
  const int slack = std::max(1, std::reduce(widths.begin(), widths.end()) - kept);
  for (std::size_t column = 0; column < widths.size(); ++column) {
    // Widths 100, 200, 100 with floors 50, 80, 50 and 345 available have 165 of their 220 slack
    // left, giving 87, 170 and 87. The pixel lost to rounding goes to the last column in
    // FittedWidths.
    widths[column] = floors[column] + (widths[column] - floors[column]) * std::max(0, available - kept) / slack;
  }
}

// Spare room goes to the text columns in proportion to their widths, and what is left of it to the last column.
std::vector<int> TableColumns::FittedWidths() const {
  const auto user = user_widths_.find(page_);
  // Saved widths count only if there is one for each column. They are then used as they are, even
  // below a title's width.
  const bool user_sized = user != user_widths_.end() && user->second.size() == columns_.size();
  const int dpi = WindowDpi(list_);
  std::vector<int> widths;
  int stretching = 0;
  for (std::size_t column = 0; column < columns_.size(); ++column) {
    const int width = ScaleForDpi(user_sized ? user->second[column] : columns_[column].width, dpi);
    widths.push_back(user_sized ? width : std::max(width, TitleWidth(columns_[column], dpi)));
    if (!user_sized && Stretches(column)) stretching += widths.back();
  }

  const int available = Width(ClientRect(list_));
  // A small squeeze is kinder than a scroll bar.
  const int wanted = std::reduce(widths.begin(), widths.end());
  // Columns may be squeezed to 85% of what they want: 1000 shrinks into 850, but at 849 it stays
  // as it is and scrolls, unless the page always shrinks. Widths set by the user are not squeezed.
  if (wanted > available && !user_sized && (page_->Options().shrinksToFit || wanted * 85 <= available * 100)) {
    Squeeze(widths, available, dpi);
  }
  const auto spare = [&] { return std::max(0, available - std::reduce(widths.begin(), widths.end())); };
  // Taken once, because spare() shrinks as the loop hands room out. With 100 spare and text
  // columns of 100 and 200, they gain 33 and 66, and the last column gets the remaining 1.
  const int shared = spare();
  for (std::size_t column = 0; stretching > 0 && column < widths.size(); ++column) {
    if (Stretches(column)) widths[column] += shared * widths[column] / stretching;
  }
  if (!widths.empty()) widths.back() += spare();
  return widths;
}

void TableColumns::Fit() {
  // Setting a width can lead back here through the list's notifications. The nested call sees the
  // flag and returns, and the outer one clears it.
  if (std::exchange(fitting_, true)) return;
  const std::vector<int> widths = FittedWidths();
  for (std::size_t column = 0; column < widths.size(); ++column) {
    if (ListView_GetColumnWidth(list_, column) != widths[column])
      ListView_SetColumnWidth(list_, column, widths[column]);
  }
  fitting_ = false;
}

void TableColumns::NoteResized(int column) {
  if (fitting_ || column < 0 || column >= std::ssize(columns_)) return;
  const int dpi = WindowDpi(list_);
  std::vector<int> widths = Widths();
  for (int& width : widths) width = DipsFromPixels(width, dpi);

  // Unless it is the one being sized, the last column goes on taking up the slack.
  const bool is_last = column + 1 == std::ssize(columns_);
  std::vector<int>& kept = user_widths_[page_];
  // The last column's current width includes the slack Fit gave it. If its own width is 80 and it
  // was stretched to 230, sizing another column must store 80, or it would stay at 230 when the
  // list narrows.
  if (!is_last) widths.back() = kept.size() == widths.size() ? kept.back() : columns_.back().width;
  kept = std::move(widths);
}

void TableColumns::FitToContent(std::span<const DisplayRow> rows, bool has_pictures) {
  if (!page_ || columns_.empty()) return;
  const int dpi = WindowDpi(list_);
  const UiFonts fonts = CreateUiFonts(dpi);
  const FirstColumn first_column = page_->Options().firstColumn;
  // Starting from the current widths lets the columns skipped below keep theirs.
  std::vector<int> widths = Widths();
  for (std::size_t column = 0; column < columns_.size(); ++column) {
    // A check box column has no text, and a column without a width is hidden.
    if (columns_[column].width == 0 || (column == 0 && first_column == FirstColumn::kCheckBox)) continue;
    // The title is the minimum, so a column whose cells are all empty still shows its heading.
    int widest = TitleWidth(columns_[column], dpi);
    for (const DisplayRow& row : rows) {
      const std::wstring_view text = row.Cell(column);
      if (text.empty()) continue;
      const int width = MeasureText(row.isSectionHeader ? fonts.bodyStrong : fonts.body, text).cx;
      widest =
          std::max(widest, TableTextLead(row, column, first_column, has_pictures, dpi) + width + TableTextTrail(dpi));
    }
    widths[column] = widest;
  }
  fitting_ = true;
  for (std::size_t column = 0; column < widths.size(); ++column) ListView_SetColumnWidth(list_, column, widths[column]);
  fitting_ = false;
  // The measured widths are saved as the user's before Fit runs, because Fit would otherwise
  // compute from the earlier ones and undo the change.
  std::vector<int>& kept = user_widths_[page_];
  kept.clear();
  for (const int width : widths) kept.push_back(DipsFromPixels(width, dpi));
  Fit();  // the last column takes up what is left of the list's width
}

// These are read from the control in pixels, so callers convert them to DIPs before saving them.
std::vector<int> TableColumns::Widths() const {
  std::vector<int> widths(columns_.size());
  for (std::size_t column = 0; column < widths.size(); ++column)
    widths[column] = ListView_GetColumnWidth(list_, column);
  return widths;
}

}  // namespace zorv::host
