// The inventories' readers are linear: ten times the rows cost at most thirteen times as much.
#include <cstdio>
#include <string>
#include <vector>

#include "bench/goal.h"
#include "providers/windows/inventory/driver_rows.h"
#include "providers/windows/inventory/installed_app_rows.h"
#include "providers/windows/inventory/service_rows.h"
#include "providers/windows/inventory/srum_usage.h"
#include "tests/support/fake_service_pages.h"
#include "tests/support/fake_srum_tables.h"

namespace zorv::bench {
namespace {

using namespace providers;
using tests::NumberCell;

// Times four inventory readers on generated rows. Each measuring function takes a row count,
// prepares its source outside the clock and returns the best of 15 runs, so ReportGrowth can call
// any of them through one pointer type at two sizes. Services are reported separately, because
// their figures are printed next to the cost of a bare list.
constexpr int kRuns = 15;

// A million rows are 5,000 apps whose usage rows are repeated 200 times, so only the 5,000 are
// built here. The count is divided as an integer, and fewer than 200 rows would give no apps at
// all.
double AppHistoryMs(int rows) {
  constexpr int kRowsPerApp = 200;
  tests::FakeSrumTables database;
  for (int id = 0; id < rows / kRowsPerApp; ++id) {
    const std::string path = R"(\Device\HarddiskVolume3\Programs\tool)" + std::to_string(id) + ".exe";
    database.Ids().rows.push_back({NumberCell(id), tests::TextCell(std::u16string(path.begin(), path.end()))});
    database.Resources().rows.push_back({NumberCell(id), NumberCell(45'000.5), NumberCell(7LL), NumberCell(9LL)});
  }
  database.Resources().repeats = kRowsPerApp;
  return BestMilliseconds(kRuns, [&] { Keep(ReadSrumUsage(database, {}, {})); });
}

double ServicesMs(int rows) {
  const ServiceSource source = {tests::FakeServicePages(tests::NumberedServices(rows)),
                                [](const std::string& name) { return ServiceDetails{name, name, name}; }};
  // The cache lives across the runs, so later runs can find the descriptions that the first one
  // had to fetch.
  ServiceDescriptionCache cache;
  // As the program reads them, into the list of an inventory that has gone.
  std::vector<core::ServiceSnapshot> gone;
  // Each run hands over the list that the run before returned, and takes the new one back in its
  // place. The first run starts with an empty list, so it has no old storage to build in.
  return BestMilliseconds(kRuns, [&] { gone = ListServices(source, cache, {}, 0, {}, std::move(gone)).rows; });
}

// The configuration and version lookups return empty values at once, which leaves the cost of the
// listing itself.
double DriversMs(int rows) {
  const DriverSource source = {LR"(C:\Windows)", tests::FakeServicePages(tests::NumberedServices(rows)),
                               [](const std::string&) { return DriverConfig{}; },
                               [](const std::wstring&) { return DriverVersionInfo{}; }};
  return BestMilliseconds(kRuns, [&] { Keep(ListDrivers(source, {})); });
}

double InstalledAppsMs(int rows) {
  return BestMilliseconds(kRuns, [&] {
    // Finish is called on an rvalue and uses the census up, so each run needs a new one. The
    // entries share a display name and differ only in their key names.
    InstalledAppCensus census({});
    for (int i = 0; i < rows; ++i) census.AddUninstallEntry({.keyName = std::to_wstring(i), .displayName = L"Tool"});
    Keep(std::move(census).Finish());
  });
}

void ReportGrowth(const char* name, double (*milliseconds)(int), int rows) {
  // A reader that takes 12 ms for all the rows and 1 ms for a tenth of them gives 12 and passes.
  // Fewer than ten rows would divide down to none.
  ReportAtMost(name, milliseconds(rows) / milliseconds(rows / 10), 13, "x");
}

// Also what a fresh list of as many rows takes, which a read pays while no list has come back.
void ReportServiceGrowth() {
  const double small_ms = ServicesMs(1600), large_ms = ServicesMs(16'000);
  ReportAtMost("Service inventory, 16,000 services against 1,600", large_ms / small_ms, 13, "x");
  const auto fresh_list_ms = [](std::size_t count) {
    // The temporary list is built and destroyed inside the timed run, so both are in the figure.
    return BestMilliseconds(kRuns, [count] { Keep(std::vector<core::ServiceSnapshot>(count)); });
  };
  const double small_list_ms = fresh_list_ms(1600), large_list_ms = fresh_list_ms(16'000);
  // These figures have no goal. They show how far the growth of a plain list, allocation included,
  // accounts for the growth of the reader.
  std::printf(
      "  1,600 in %.2f ms, 16,000 in %.2f ms; a fresh list of as many empty rows %.2f and %.2f ms: %.1f times\n",
      small_ms, large_ms, small_list_ms, large_list_ms, large_list_ms / small_list_ms);
}

}  // namespace
}  // namespace zorv::bench

int main() {
  using namespace zorv::bench;
  ReportGrowth("App history, a million usage rows against 100,000", AppHistoryMs, 1'000'000);
  ReportServiceGrowth();
  ReportGrowth("Driver inventory, 8,000 drivers against 800", DriversMs, 8000);
  ReportGrowth("Installed-app census, 4,000 entries against 400", InstalledAppsMs, 4000);
}
