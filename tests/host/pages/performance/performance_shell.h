// The Performance page in the test shell, over a history that is made up in no time.
#pragma once

#include "host/pages/performance/performance_page.h"
#include "tests/support/shell/graph_shell.h"

namespace zorv::tests {

struct PerformanceShell : GraphShell {
  PerformanceShell() : GraphShell(8) {}
  ~PerformanceShell() { Close(); }

  host::PerformancePage page{messages, settings, snapshots, history, clock, pages, menus, sideList, canvas};
};

}  // namespace zorv::tests
