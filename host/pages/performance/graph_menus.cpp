#include "host/pages/performance/graph_menus.h"

#include <algorithm>
#include <set>

#include "host/render/translation.h"

namespace zorv::host {
namespace {

struct ModeItem {
  GraphMenuCommand command;
  CpuGraphMode mode;
};

constexpr ModeItem kModeItems[] = {{kGraphMenuAllCpus, CpuGraphMode::kOverall},
                                   {kGraphMenuCpusExpanded, CpuGraphMode::kLogical},
                                   {kGraphMenuProcessorClasses, CpuGraphMode::kEfficiency},
                                   {kGraphMenuNumaNodes, CpuGraphMode::kNuma}};

bool HasPerformanceAndEfficiencyCores(const core::SystemSnapshot& snapshot) {
  const auto has = [&](core::ProcessorClass wanted) {
    return std::ranges::any_of(snapshot.logicalProcessors,
                               [=](const auto& row) { return row.processorClass == wanted; });
  };
  return has(core::ProcessorClass::kPerformance) && has(core::ProcessorClass::kEfficiency);
}

bool HasSeveralNumaNodes(const core::SystemSnapshot& snapshot) {
  std::set<std::uint32_t> nodes;
  for (const auto& row : snapshot.logicalProcessors) {
    if (row.numaNode) nodes.insert(*row.numaNode);
  }
  return nodes.size() > 1;
}

void AddModeItems(MenuBuilder& menu, CpuGraphMode checked, bool with_numa, const core::SystemSnapshot* snapshot) {
  for (const ModeItem& item : kModeItems) {
    if (item.mode == CpuGraphMode::kNuma && !with_numa) continue;
    menu.Add(item.command, CpuGraphModeName(item.mode),
             {.enabled = IsCpuGraphModeAvailable(item.mode, snapshot), .checked = item.mode == checked});
  }
}

}  // namespace

bool IsCpuGraphModeAvailable(CpuGraphMode mode, const core::SystemSnapshot* snapshot) {
  switch (mode) {
    case CpuGraphMode::kLogical:
      return snapshot && !snapshot->logicalProcessors.empty();
    case CpuGraphMode::kEfficiency:
      return snapshot && HasPerformanceAndEfficiencyCores(*snapshot);
    case CpuGraphMode::kNuma:
      return snapshot && HasSeveralNumaNodes(*snapshot);
    default:
      return true;
  }
}

std::optional<CpuGraphMode> CpuGraphModeOfCommand(int command) {
  for (const ModeItem& item : kModeItems) {
    if (item.command == command) return item.mode;
  }
  return std::nullopt;
}

void FillCpuGraphModeMenu(MenuBuilder& menu, CpuGraphMode current, const core::SystemSnapshot* snapshot) {
  AddModeItems(menu, current, false, snapshot);
}

void FillGraphContextMenu(MenuBuilder& menu, core::DeviceKind kind, const GraphModes& modes, bool combined,
                          const core::SystemSnapshot* snapshot) {
  if (kind == core::DeviceKind::kCpu) {
    MenuBuilder submenu = menu.AddSubmenu(N_(L"Change graph to"));
    AddModeItems(submenu, IsCpuGraphModeAvailable(modes.cpu, snapshot) ? modes.cpu : CpuGraphMode::kOverall,
                 IsCpuGraphModeAvailable(CpuGraphMode::kNuma, snapshot), snapshot);
    menu.Add(kGraphMenuKernelTimes, N_(L"Show kernel times"), {.checked = modes.showKernelTimes});
  } else if (std::ranges::count(kCombinableKinds, kind) != 0) {
    menu.Add(kGraphMenuShowCombined, N_(L"Show Combined"), {.checked = combined, .radio = true});
    menu.Add(kGraphMenuShowSeparate, N_(L"Show Separate"), {.checked = !combined, .radio = true});
  }
  menu.AddSeparator();
  menu.Add(kGraphMenuCopy, N_(L"Copy"));
}

}  // namespace zorv::host
