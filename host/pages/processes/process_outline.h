// Which processes the page lists, in which section, in what order and how deep. Usable from any thread.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "host/pages/processes/process_tree.h"
#include "host/render/text.h"

namespace zorv::host {

struct OutlineOptions {
  SearchText search;  // a search lists its matches flat
  bool tree = true;
  bool fullAccountNames = false;
  std::optional<std::uint32_t> hiddenPid;
  std::optional<core::ProcessKey> followed;  // listed whatever the search
};

enum class OutlineKind { kProcess, kAppGroup, kExited };

struct OutlineEntry {
  const core::ProcessSnapshot* process;  // for an app, the member that started the others
  OutlineKind kind = OutlineKind::kProcess;
  int depth = 0;
  bool hasChildren = false;
  bool expanded = true;
  std::vector<const core::ProcessSnapshot*> totalled;  // the members of an app or of a collapsed branch
};

// Apps, background processes and Windows processes.
using ProcessOutline = std::array<std::vector<OutlineEntry>, 3>;

// The entries point into the two lists.
ProcessOutline OutlineProcesses(const ProcessFamily& family, std::span<const core::ExitedProcessSnapshot> exited,
                                const ProcessTreeState& tree, const OutlineOptions& options);

// A process that belongs to no app is an app of its own.
std::wstring AppGroupKey(const core::ProcessSnapshot& process);
const std::string& AppGroupName(const core::ProcessSnapshot& representative);

}  // namespace zorv::host
