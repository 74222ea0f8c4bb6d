// The test shell with a live history of the made-up machine, for the pages that draw it as graphs. Such a history is
// made up in no time.
#pragma once

#include <functional>
#include <memory>

#include "host/shell/graph_clock.h"
#include "host/shell/live_history.h"
#include "tests/support/full_machine.h"
#include "tests/support/shell/test_shell.h"

namespace zorv::tests {

struct GraphShell : TestShell {
  explicit GraphShell(int process_count) { machine.processCount = process_count; }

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
    for (const int rate : {0, 60})
      settings.Change([](host::AppSettings& now, int fps) { now.visualFrameRate = fps; }, rate);
    pages.RefreshPage();
  }

  FullMachineOptions machine;
  host::LiveHistory history{messages, settings, snapshots};
  host::GraphClock clock{messages, settings, snapshots, history, animator};
};

}  // namespace zorv::tests
