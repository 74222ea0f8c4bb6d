// The Summary page in the test shell, over a history that is made up in no time.
#pragma once

#include <functional>
#include <optional>

#include "host/pages/summary/summary_page.h"
#include "tests/support/full_machine.h"
#include "tests/support/shell/test_shell.h"

namespace zorv::tests {

// Stands in for the pages that a click leads to.
struct SummaryNeighbours final : host::IDeviceNavigator, host::IProcessNavigator, host::IProcessIcons {
  void OpenDevice(const core::SeriesKey& device) override { openedKind = device.kind; }
  void OpenDeviceOfKind(core::DeviceKind kind) override { openedKind = kind; }
  void RevealProcessRow(const core::ProcessKey& process) override { revealed = process; }
  HICON ProcessIconFor(const core::ProcessSnapshot&) override { return LoadIconW(nullptr, IDI_APPLICATION); }

  std::optional<core::DeviceKind> openedKind;
  std::optional<core::ProcessKey> revealed;
};

struct SummaryShell : TestShell {
  ~SummaryShell() { Close(); }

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

  FullMachineOptions machine{.processCount = 40};
  SummaryNeighbours neighbours;
  host::LiveHistory history{messages, settings, snapshots};
  host::GraphClock clock{messages, settings, snapshots, history, animator};
  host::SummaryPage page{messages, settings, snapshots,  pages,      canvas,    animator,
                         history,  clock,    neighbours, neighbours, neighbours};
};

}  // namespace zorv::tests
