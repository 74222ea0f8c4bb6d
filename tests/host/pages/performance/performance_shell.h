// The Performance page in the test shell, over a history that is made up in no time.
#pragma once

#include <functional>

#include "host/pages/performance/performance_page.h"
#include "tests/support/full_machine.h"
#include "tests/support/shell/test_shell.h"

namespace zorv::tests {

struct PerformanceShell : TestShell {
  ~PerformanceShell() { Close(); }

  // Goes on from the last sample, and leaves the graphs' right edge at the newest.
  void Record(int samples, const std::function<void(core::SystemSnapshot&)>& change = {}) {
    for (int i = 0; i < samples; ++i) {
      machine.intervalNs = snapshots.SamplingIntervalNs();
      const std::shared_ptr<core::SystemSnapshot> snapshot = MakeFullMachineSnapshot(machine);
      ++machine.sequence;
      if (change) change(*snapshot);
      snapshots.InstallFixture(snapshot);
      history.RecordSnapshot();
    }
    for (const int rate : {0, 60}) settings.Change([rate](host::AppSettings& now) { now.visualFrameRate = rate; });
    pages.RefreshPage();
  }

  FullMachineOptions machine{.processCount = 8};
  host::LiveHistory history{messages, settings, snapshots};
  host::GraphClock clock{messages, settings, snapshots, history, animator};
  host::PerformancePage page{messages, settings, snapshots, history, clock, pages, menus, sideList, canvas};
};

}  // namespace zorv::tests
