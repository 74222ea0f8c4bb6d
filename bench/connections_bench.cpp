// Refreshing the Connections list, as each keystroke in the search box does.
#include "bench/goal.h"
#include "host/pages/connections/connection_rows.h"
#include "tests/support/shell/test_shell.h"

namespace zorv::host {
namespace {

// Rebuilds a connections table from generated records and times it. main registers the page and
// shows it, then calls RefreshMilliseconds for 2,000 and for 20,000 endpoints; a tenfold list may
// cost at most thirteen times as much. Refresh passes the table's spare rows to the builder, so
// that repeated refreshes can reuse storage.
class ListPage final : public TablePage {
 public:
  explicit ListPage(TableView& table) : TablePage({.reusesRows = true}), table_(table) {}

  void Refresh() override {
    table_.SetTableRows(
        *this, ConnectionColumns(),
        BuildConnectionRows(records_, SearchText(L"ser"), ConnectionScopeFilter::kAll, table_.TakeSpareRows()).rows);
  }

  double RefreshMilliseconds(std::uint32_t endpoints) {
    records_.clear();
    for (std::uint32_t i = 0; i < endpoints; ++i) {
      const std::wstring local = L"192.0.2.7:" + std::to_wstring(i);
      records_.push_back({.key = L"TCP4:process:1234:133500000000000000:" + local + L":198.51.100.9:443 (HTTPS)",
                          .processName = L"webserver.exe",
                          .pid = i % 200,
                          .protocol = L"TCP4",
                          .state = L"Established",
                          .localEndpoint = local,
                          .remoteText = L"198.51.100.9:443 (HTTPS)",
                          .exposure = L"Internet"});
    }
    return bench::BestMilliseconds(15, [this] { Refresh(); });
  }

 private:
  TableView& table_;
  std::vector<ConnectionRecord> records_;
};

}  // namespace
}  // namespace zorv::host

int main() {
  using namespace zorv;
  tests::TestShell shell;
  host::ListPage page(shell.table);
  shell.pages.AddPage(host::PageIndex::kConnections, page);
  shell.Show(host::PageIndex::kConnections);
  const double few = page.RefreshMilliseconds(2'000);
  const double many = page.RefreshMilliseconds(20'000);
  bench::ReportAtMost("connections: refreshing 20,000 endpoints", many, 40, "ms");
  bench::ReportAtMost("connections: 20,000 endpoints against 2,000", many / few, 13, "x");
  shell.Close();
}
