// The menus of the Performance page's graphs.
#pragma once

#include <optional>

#include "core/model/system_snapshot.h"
#include "host/pages/performance/device_view.h"
#include "host/render/menu.h"

namespace zorv::host {

enum GraphMenuCommand : int {
  kGraphMenuAllCpus = 320,
  kGraphMenuCpusExpanded = 321,
  kGraphMenuNumaNodes = 322,
  kGraphMenuKernelTimes = 323,
  kGraphMenuCopy = 324,
  kGraphMenuShowCombined = 325,
  kGraphMenuShowSeparate = 326,
  kGraphMenuProcessorClasses = 327,
  kGraphMenuFirstLink = 340,
};

// Whether the machine has anything for the mode to split. `snapshot` may be null.
bool IsCpuGraphModeAvailable(CpuGraphMode mode, const core::SystemSnapshot* snapshot);
std::optional<CpuGraphMode> CpuGraphModeOfCommand(int command);

void FillCpuGraphModeMenu(MenuBuilder& menu, CpuGraphMode current, const core::SystemSnapshot* snapshot);
void FillGraphContextMenu(MenuBuilder& menu, core::DeviceKind kind, const GraphModes& modes, bool combined,
                          const core::SystemSnapshot* snapshot);

}  // namespace zorv::host
