// What a refresh of a long, sorted table costs the user-interface thread, apart from building its rows and painting.
#include <random>

#include "bench/goal.h"
#include "tests/support/shell/test_shell.h"

namespace {

using namespace zorv;
using namespace zorv::host;

// The label of the goal in main names this number too, so change both together.
constexpr int kColumnCount = 17;
constexpr int kCpuColumn = 4;
constexpr int kRuns = 30;

// Refresh does nothing because the bench hands its rows to the table directly.
struct EmptyPage final : TablePage {
  EmptyPage()
      : TablePage({.firstColumn = FirstColumn::kTree, .sortUnit = SortUnit::kTree, .multipleSelection = true}) {}
  void Refresh() override {}
};

// As on the Processes page: short figures, and a name and a path that need the heap. The load differs at each call.
std::vector<DisplayRow> MakeRows(std::uint32_t count, std::mt19937& random) {
  std::vector<DisplayRow> rows(count);
  for (std::uint32_t index = 0; index < count; ++index) {
    DisplayRow& row = rows[index];
    // Made from the index alone, so a row keeps its key from one call to the next while its
    // figures change. That is what lets the selection be found again.
    row.process = core::ProcessKey{4 * index, 133'000'000'000'000'000 + index};
    row.key = MakeProcessRowKey(*row.process);
    // Rows 3, 7, 11 and so on lie one level deeper than the row before them.
    row.depth = index % 4 == 3 ? 1 : 0;
    for (int column = 0; column < kColumnCount; ++column) {
      const auto value = random() % 1000;
      row.cells.push_back(std::to_wstring(value));
      row.sortValues.emplace_back(value);
    }
    row.cells.front() = L"Process" + std::to_wstring(index) + L".exe";
    row.cells.back() = L"C:\\Program Files\\Example\\" + row.cells.front();
  }
  return rows;
}

double RefreshMilliseconds(TableView& table, TablePage& page, std::uint32_t count) {
  const std::vector<TableColumn> columns(kColumnCount, {L"CPU", 70, ColumnFormat::kHeat});
  // Seeded with the count, so each start of the bench meets the same rows.
  std::mt19937 random(count);
  table.SetTableRows(page, columns, MakeRows(count, random));
  table.SelectRow(table.Rows()[count / 2].key);

  double best = std::numeric_limits<double>::infinity();
  for (int run = 0; run < kRuns; ++run) {
    // Built outside the timed part. The rows are moved into the table and can be used only once,
    // hence a single run per measurement.
    std::vector<DisplayRow> rows = MakeRows(count, random);
    best = std::min(best, bench::BestMilliseconds(1, [&] { table.SetTableRows(page, columns, std::move(rows)); }));
  }
  return best;
}

}  // namespace

int main() {
  tests::TestShell shell;
  EmptyPage page;
  // Sorted by a column whose values are drawn anew each time, so the order changes at each
  // refresh.
  page.SortState() = {kCpuColumn, false};
  shell.pages.AddPage(PageIndex::kProcesses, page);
  shell.Show(PageIndex::kProcesses);

  const double few = RefreshMilliseconds(shell.table, page, 500);
  const double many = RefreshMilliseconds(shell.table, page, 5000);
  bench::ReportAtMost("Table: 5,000 sorted rows of 17 cells, selection kept", many, 10, "ms");
  // Ten times the rows may take thirteen times as long: 0.5 ms for 500 allows 6.5 ms for 5,000.
  bench::ReportAtMost("Table: 5,000 rows against 500", many / few, 13, "x");
  shell.Close();
}
