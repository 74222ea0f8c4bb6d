// What one refresh of the Processes page costs the user-interface thread, as a sorted tree, apart from painting.
#include "bench/goal.h"
#include "host/actions/process_icons.h"
#include "host/pages/processes/processes_page.h"
#include "host/shell/live_history.h"
#include "tests/support/full_machine.h"
#include "tests/support/shell/test_shell.h"

namespace {

using namespace zorv;
using namespace zorv::host;

constexpr int kCpuColumn = 4;
constexpr int kRuns = 15;

// Fills both roles the page asks for and does nothing in either, so one object is passed twice.
struct NoActions final : IProcessMenu, IProcessInspector {
  bool OpenProcessInspector(const core::ProcessKey&) override { return false; }
  void ShowProcessContextMenu(const DisplayRow&, POINT, IProcessViewItems*) override {}
};

// With every branch expanded, and a new snapshot for each run.
double RefreshMilliseconds(tests::TestShell& shell, ProcessesPage& page, int process_count) {
  // Static, so that the numbers keep rising across calls and no snapshot repeats the sequence of
  // an earlier one.
  static std::uint64_t sequence = 0;
  double best = std::numeric_limits<double>::infinity();
  for (int run = 0; run < kRuns; ++run) {
    shell.snapshots.InstallFixture(
        tests::MakeFullMachineSnapshot({.sequence = ++sequence, .processCount = process_count}));
    // Done before the first timed refresh, so that the expanding itself is not measured but all
    // the runs see its rows.
    if (run == 0) page.RunViewItem(IDM_EXPAND_ALL, {});
    // Timed one run at a time, because a new snapshot has to be installed between runs and its
    // making must stay out of the figure.
    best = std::min(best, bench::BestMilliseconds(1, [&] { page.Refresh(); }));
  }
  return best;
}

}  // namespace

int main() {
  tests::TestShell shell;
  LiveHistory history(shell.messages, shell.settings, shell.snapshots);
  ProcessIcons icons(shell.messages, shell.snapshots, shell.pages);
  NoActions actions;
  ProcessesPage page(shell.settings, shell.snapshots, history, shell.pages, shell.table, icons, actions, actions);
  // The order is chosen before the page is shown and holds for all the measurements.
  page.SortState() = {kCpuColumn, false};
  shell.Show(PageIndex::kProcesses);

  for (const bool searching : {false, true}) {
    shell.pages.SetSearchText(searching ? L".exe" : L"");  // matches nearly all
    const double few = RefreshMilliseconds(shell, page, 500);
    const double many = RefreshMilliseconds(shell, page, 5000);
    const std::string name = searching ? "Processes: 5,000 searched" : "Processes: 5,000 as a sorted tree";
    bench::ReportAtMost(name.c_str(), many, 25, "ms");
    // Ten times the processes may take 13 times as long: 1.5 ms for 500 allows 19.5 ms for 5,000.
    // Work that grew with the square of the count would take about 100 times as long.
    bench::ReportAtMost((name + ", against 500").c_str(), many / few, 13, "x");
  }
  // The page, icons and history are declared after the shell and so are destroyed before it.
  // Closing here happens while they still exist.
  shell.Close();
}
