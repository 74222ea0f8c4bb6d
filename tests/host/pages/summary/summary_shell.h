// The Summary page in the test shell, over a history that is made up in no time.
#pragma once

#include <optional>

#include "host/pages/summary/summary_page.h"
#include "tests/support/shell/graph_shell.h"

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

struct SummaryShell : GraphShell {
  SummaryShell() : GraphShell(40) {}
  ~SummaryShell() { Close(); }

  SummaryNeighbours neighbours;
  host::SummaryPage page{messages, settings, snapshots,  pages,      canvas,    animator,
                         history,  clock,    neighbours, neighbours, neighbours};
};

}  // namespace zorv::tests
