#include "host/pages/processes/process_tree.h"

namespace zorv::host {

ProcessFamily::ProcessFamily(const std::vector<core::ProcessSnapshot>& processes,
                             const std::optional<core::ProcessKey>& shell)
    : processes_(processes), index_(processes), links_(processes.size()) {
  for (std::size_t position = 0; position < processes.size(); ++position) {
    const core::ProcessSnapshot& process = processes[position];
    Links& links = links_[position];
    if (process.parentKey) links.parent = Find(*process.parentKey);
    links.isTreeChild =
        links.parent && process.parentKey != shell && processes[*links.parent].groupKind == process.groupKind;
    if (links.isTreeChild) links_[*links.parent].isTreeNode = true;
    if (process.groupKind == core::ProcessGroupKind::kApp) links.isTreeNode = true;
  }
}

void ProcessTreeState::UpdateTreeNodeState(const ProcessFamily& family) {
  std::erase_if(collapsed_, [&](const auto& node) { return !family.Find(node.first); });
  for (std::size_t position = 0; const core::ProcessSnapshot& process : family.Processes()) {
    if (family.IsTreeNode(position++)) {
      collapsed_.try_emplace(process.key, process.groupKind != core::ProcessGroupKind::kWindows);
    }
  }
}

void ProcessTreeState::ExpandAllProcessTreeNodes(const ProcessFamily& family, bool expand) {
  for (auto& [key, collapsed] : collapsed_) collapsed = false;
  for (std::size_t position = 0; const core::ProcessSnapshot& process : family.Processes()) {
    if (family.IsTreeNode(position++)) SetCollapsed(process.key, !expand);
  }
}

void ProcessTreeState::ExpandAncestors(const ProcessFamily& family, const core::ProcessKey& key) {
  std::optional<std::size_t> position = family.Find(key);
  // Counted, in case the parents form a cycle.
  for (std::size_t steps = family.Processes().size(); position && steps > 0; --steps) {
    position = family.Parent(*position);
    if (position) SetCollapsed(family.Processes()[*position].key, false);
  }
}

bool ProcessTreeState::IsCollapsed(const core::ProcessKey& key) const {
  const auto node = collapsed_.find(key);
  return node != collapsed_.end() && node->second;
}

}  // namespace zorv::host
