// Who is listed under whom, and which branches are folded up. Usable from any thread.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "core/model/process_snapshot.h"
#include "core/sampling/process_index.h"

namespace zorv::host {

// Processes are named by their position in the list, which must outlive this.
class ProcessFamily {
 public:
  ProcessFamily(const std::vector<core::ProcessSnapshot>& processes, const std::optional<core::ProcessKey>& shell);

  std::span<const core::ProcessSnapshot> Processes() const { return processes_; }
  std::optional<std::size_t> Find(const core::ProcessKey& key) const { return index_.Find(key); }

  // The live process that started it.
  std::optional<std::size_t> Parent(std::size_t process) const { return links_[process].parent; }
  // The same, but only within one section, and never the desktop shell, which starts nearly everything.
  std::optional<std::size_t> TreeParent(std::size_t process) const {
    return links_[process].isTreeChild ? Parent(process) : std::nullopt;
  }
  // An app, or a process with others under it.
  bool IsTreeNode(std::size_t process) const { return links_[process].isTreeNode; }

 private:
  struct Links {
    std::optional<std::size_t> parent;
    bool isTreeChild = false;
    bool isTreeNode = false;
  };

  std::span<const core::ProcessSnapshot> processes_;
  core::ProcessIndex index_;
  std::vector<Links> links_;
};

// A node keeps the state that the user gave it for as long as its process lives.
class ProcessTreeState {
 public:
  // Forgets the dead. New nodes start collapsed, except those of Windows itself.
  void UpdateTreeNodeState(const ProcessFamily& family);
  void ExpandAllProcessTreeNodes(const ProcessFamily& family, bool expand);
  void ExpandAncestors(const ProcessFamily& family, const core::ProcessKey& key);

  bool IsCollapsed(const core::ProcessKey& key) const;
  void SetCollapsed(const core::ProcessKey& key, bool collapsed) { collapsed_[key] = collapsed; }

 private:
  std::unordered_map<core::ProcessKey, bool> collapsed_;  // every node seen so far
};

}  // namespace zorv::host
