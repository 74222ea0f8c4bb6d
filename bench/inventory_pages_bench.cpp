// Each inventory page's refresh, for ten times the rows.
#include <cstdio>
#include <string>

#include "bench/goal.h"
#include "host/pages/app_history/app_history_page.h"
#include "host/pages/drivers/drivers_page.h"
#include "host/pages/installed_apps/installed_apps_page.h"
#include "host/pages/services/service_rows.h"
#include "host/pages/startup/startup_page.h"
#include "host/pages/users/user_rows.h"
#include "tests/support/shell/test_shell.h"

namespace zorv::host {
namespace {

// Builds the rows of six inventory pages at two sizes and puts them into one real table. A Machine
// holds the generated data for all six, kPages pairs a page's name with its row builder, and main
// times each pair on both machines. Building and handing over are timed together, so growth in
// either one shows in the ratio.
constexpr int kFew = 800, kMany = 8000;

struct Machine {
  explicit Machine(int count) {
    // Row is deduced from the function pointer. A lambda does not match that parameter by itself,
    // so the callers put a plus sign before theirs to turn it into a pointer. Names differ by
    // their number, from 0 to count - 1.
    const auto each = [count]<typename Row>(Row (*make)(std::string)) {
      std::vector<Row> rows;
      for (int i = 0; i < count; ++i) rows.push_back(make("An entry numbered " + std::to_string(i)));
      return rows;
    };
    snapshot.services = core::MakeSharedList(
        each(+[](std::string name) { return core::ServiceSnapshot{.name = name, .description = name}; }));
    snapshot.startupItems = core::MakeSharedList(
        each(+[](std::string name) { return core::StartupItemSnapshot{.entryId = name, .name = name}; }));
    snapshot.appHistory =
        core::MakeSharedList(each(+[](std::string name) { return core::AppHistorySnapshot{name, name}; }));
    snapshot.installedApps = core::MakeSharedList(
        each(+[](std::string name) { return core::InstalledAppSnapshot{.identityText = name, .displayName = name}; }));
    snapshot.processes = each(+[](std::string name) { return core::ProcessSnapshot{.name = name}; });
    core::SessionSnapshot& session = snapshot.sessions.emplace_back();
    // Must run after the processes are made. It gives them the pids 1 to count and puts the same
    // keys into the one session, so that the session's members match processes in the snapshot.
    for (std::uint32_t pid = 0; core::ProcessSnapshot & process : snapshot.processes)
      session.members.push_back(process.key = {++pid});
    drivers = each(+[](std::string name) { return providers::DriverInventoryRow{name, name}; });
  }

  core::SystemSnapshot snapshot;
  std::vector<providers::DriverInventoryRow> drivers;
};

// The table keeps the rows of the list before last for a page that builds in them, as the services page does.
struct ListPage final : TablePage {
  ListPage() : TablePage({.reusesRows = true}) {}
  // Empty because main sets the rows itself, inside the timed part.
  void Refresh() override {}
};

using Spare = std::vector<DisplayRow>;
// The builders share one signature so that main can loop over them. Only the services builder uses
// the spare rows; the others take them and let them go, so they build a fresh list each time. A
// new page needs an entry here and its data in Machine.
const std::pair<const char*, std::vector<DisplayRow> (*)(const Machine&, Spare)> kPages[] = {
    {"services",
     [](const Machine& machine, Spare spare) {
       return BuildServiceRows(*machine.snapshot.services, {}, std::nullopt, std::move(spare));
     }},
    {"startup apps",
     [](const Machine& machine, Spare) { return BuildStartupRows(*machine.snapshot.startupItems, {}); }},
    {"users", [](const Machine& machine, Spare) { return BuildUserRows(machine.snapshot, {}, {}); }},
    {"app history", [](const Machine& machine, Spare) { return BuildAppHistoryRows(machine.snapshot, {}); }},
    {"installed apps",
     [](const Machine& machine, Spare) { return BuildInstalledAppRows(*machine.snapshot.installedApps, {}); }},
    {"drivers", [](const Machine& machine, Spare) { return BuildDriverRows(machine.drivers, {}); }},
};

}  // namespace
}  // namespace zorv::host

int main() {
  using namespace zorv;
  tests::TestShell shell;
  host::ListPage page;
  // One page stands in for all six: the builders differ, but the table sees the same owner
  // throughout.
  shell.pages.AddPage(host::PageIndex::kServices, page);
  shell.Show(host::PageIndex::kServices);
  // A single column for every page keeps the table's share of the work alike, so differences come
  // from the rows.
  const host::TableColumn columns[] = {{L"Name", 200}};
  const host::Machine few(host::kFew), many(host::kMany);
  for (const auto& [name, build] : host::kPages) {
    // Spare rows carry over from one call to the next, even between pages and sizes. Taking the
    // best of 15 runs keeps a first run that meets unsuitable spares out of the figure.
    const auto cost = [&](const host::Machine& machine) {
      return bench::BestMilliseconds(
          15, [&] { shell.table.SetTableRows(page, columns, build(machine, shell.table.TakeSpareRows())); });
    };
    // If 800 rows take 0.5 ms and 8,000 take 6 ms, the ratio is 12 and the goal is met. The times
    // are printed as well, since the ratio alone would hide a page that is slow at both sizes.
    const double base = cost(few), whole = cost(many);
    bench::ReportAtMost((name + std::string(" page: 8,000 rows against 800")).c_str(), whole / base, 13, "x");
    std::printf("  800 in %.2f ms, 8,000 in %.2f ms\n", base, whole);
  }
  shell.Close();
}
