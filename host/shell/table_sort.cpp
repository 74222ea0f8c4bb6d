/*
 * Works out the new order as a list of row numbers, and moves the rows only after that. One key is
 * derived per row; section rows then cut the table into runs, and each run is walked as a forest
 * in which a parent comes out before its descendants. The keys hold views into the rows and into a
 * shared text buffer, so both must stay unchanged until Order returns.
 */
#include "host/shell/table_sort.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <span>
#include <utility>

#include "core/model/lowercase.h"
#include "core/model/permutation.h"
#include "host/render/text.h"

namespace zorv::host {
namespace {

constexpr std::pair<std::wstring_view, double> kSizeUnits[] = {
    {L"tb", 0x1p40}, {L"gb", 0x1p30}, {L"mb", 0x1p20}, {L"kb", 0x1p10}};

// What a comparison needs of a row, derived once.
struct SortKey {
  // Empty when the row has no number or the column is sorted as text.
  std::optional<double> value;
  std::wstring_view text;  // in lower case
  std::wstring_view rowKey;
  std::size_t row = 0;
};

// The direction turns the values and the texts around, but not the place of rows without a value,
// nor the ties. The row number settles what is left, so no two rows are equal and std::sort, which
// is not stable, has one possible result.
bool CompareDisplayRows(const SortKey& a, const SortKey& b, bool ascending) {
  if (a.value.has_value() != b.value.has_value()) return a.value.has_value();
  if (a.value != b.value) return (a.value < b.value) == ascending;
  if (const int order = a.text.compare(b.text)) return (order < 0) == ascending;
  if (const int order = a.rowKey.compare(b.rowKey)) return order < 0;
  return a.row < b.row;
}

// Where the page gives sort values they decide, even an empty one; the cell's text is parsed only
// when the row has no entry for the column.
std::optional<double> SortValue(const DisplayRow& row, std::size_t column) {
  const auto value = column < row.sortValues.size() ? row.sortValues[column] : ParseSortNumber(row.Cell(column));
  // Nothing can be ordered around a NaN.
  return value && std::isnan(*value) ? std::nullopt : value;
}

// Between two section rows the rows form a forest, in which only siblings change places.
class RowSorter {
 public:
  RowSorter(std::span<const DisplayRow> rows, const TableSortState& state, ColumnFormat format, SortUnit unit)
      : rows_(rows), ascending_(state.ascending), unit_(unit), subtree_end_(rows.size()) {
    DeriveKeys(state.column, format);
  }

  std::vector<std::size_t> Order() {
    std::vector<std::size_t> order;
    order.reserve(rows_.size());
    std::size_t run_start = 0;
    for (std::size_t row = 0; row < rows_.size(); ++row) {
      if (!rows_[row].isSectionHeader) continue;
      AppendRun(run_start, row, order);
      order.push_back(row);
      run_start = row + 1;
    }
    AppendRun(run_start, rows_.size(), order);
    return order;
  }

 private:
  // All the texts share one buffer, which takes one call to lower.
  void DeriveKeys(std::size_t column, ColumnFormat format) {
    // One row with a sort value makes a text column numeric for the whole table.
    bool numeric = format != ColumnFormat::kText;
    for (const DisplayRow& row : rows_) {
      texts_ += row.Cell(column);
      numeric = numeric || column < row.sortValues.size();
    }
    texts_ = ToLowerText(texts_);

    keys_.reserve(rows_.size());
    // The texts are cut out again by their lengths before lowering, so lowering must not change a
    // length.
    std::wstring_view rest = texts_;
    for (const DisplayRow& row : rows_) {
      const std::wstring_view text = rest.substr(0, row.Cell(column).size());
      rest.remove_prefix(text.size());
      keys_.push_back({numeric ? SortValue(row, column) : std::nullopt, text, row.key, keys_.size()});
    }
  }

  // In session order a row without a session is a child of the session row above it. The first row
  // of a run is a root in any case.
  int Depth(std::size_t row, std::size_t run_start) const {
    if (unit_ == SortUnit::kTree) return rows_[row].depth;
    return unit_ == SortUnit::kSession && !rows_[row].session && row != run_start ? 1 : 0;
  }

  // Going backwards, the ends of later rows are known and whole subtrees can be skipped. Depths 0,
  // 1, 2, 1, 0 give the ends 4, 3, 3, 4, 5.
  void FindSubtrees(std::size_t begin, std::size_t end) {
    for (std::size_t row = end; row-- > begin;) {
      std::size_t next = row + 1;
      while (next < end && Depth(next, begin) > Depth(row, begin)) next = subtree_end_[next];
      subtree_end_[row] = next;
    }
  }

  // The last sibling goes in first, so that the first comes off first.
  void PushSiblings(std::size_t begin, std::size_t end) {
    // What lies below this mark are siblings of ancestors, sorted earlier; only the new part is
    // sorted.
    const auto already_waiting = std::ssize(waiting_);
    for (std::size_t row = begin; row < end; row = subtree_end_[row]) waiting_.push_back(&keys_[row]);
    std::sort(waiting_.begin() + already_waiting, waiting_.end(),
              [this](const SortKey* a, const SortKey* b) { return CompareDisplayRows(*b, *a, ascending_); });
  }

  // Without recursion, since a chain of processes can be as long as the list.
  void AppendRun(std::size_t begin, std::size_t end, std::vector<std::size_t>& order) {
    FindSubtrees(begin, end);
    PushSiblings(begin, end);
    // Children go on top of their parent's remaining siblings, so a subtree is finished before the
    // next sibling is taken.
    while (!waiting_.empty()) {
      const std::size_t row = waiting_.back()->row;
      waiting_.pop_back();
      order.push_back(row);
      PushSiblings(row + 1, subtree_end_[row]);
    }
  }

  std::span<const DisplayRow> rows_;
  bool ascending_;
  SortUnit unit_;
  std::wstring texts_;
  std::vector<SortKey> keys_;
  std::vector<std::size_t> subtree_end_;
  // Points into keys_, which must not grow once sorting has begun.
  std::vector<const SortKey*> waiting_;
};

}  // namespace

// "1,234.5 KB" becomes "1234.5 kb" and gives 1234.5 * 1024 = 1264128. Text that does not begin
// with a number, such as "<0.1", gives nothing.
std::optional<double> ParseSortNumber(std::wstring_view text) {
  std::wstring plain = core::LowercaseWideString(std::wstring(text));
  std::erase(plain, L',');
  wchar_t* end = nullptr;
  const double number = std::wcstod(plain.c_str(), &end);
  if (end == plain.c_str()) return std::nullopt;
  for (const auto& [unit, bytes] : kSizeUnits) {
    if (std::wstring_view(end).find(unit) != std::wstring_view::npos) return number * bytes;
  }
  return number;
}

void SortTableRows(std::vector<DisplayRow>& rows, const TableSortState& state, ColumnFormat format, SortUnit unit) {
  core::ArrangeInOrder(rows, RowSorter(rows, state, format, unit).Order());
}

}  // namespace zorv::host
