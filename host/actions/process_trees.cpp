#include "host/actions/process_trees.h"

#include <unordered_map>
#include <unordered_set>

namespace zorv::host {
namespace {

constexpr std::uint32_t kLowestRealPid = 2;

}  // namespace

std::vector<core::ProcessKey> ExpandToProcessTrees(std::span<const core::ProcessSnapshot> processes,
                                                   std::span<const core::ProcessKey> roots,
                                                   std::optional<std::uint32_t> spared_pid,
                                                   const std::optional<core::ProcessKey>& shell) {
  std::unordered_map<core::ProcessKey, std::vector<core::ProcessKey>> children;
  for (const core::ProcessSnapshot& process : processes) {
    if (process.parentKey && process.parentKey != shell) children[*process.parentKey].push_back(process.key);
  }

  struct Visit {
    core::ProcessKey key;
    std::size_t nextChild = 0;
  };
  std::vector<Visit> path;
  std::unordered_set<core::ProcessKey> entered;
  const auto enter = [&](const core::ProcessKey& key) {
    if (entered.insert(key).second) path.push_back({key});
  };

  std::vector<core::ProcessKey> keys;
  for (const core::ProcessKey& root : roots) {
    if (root.pid >= kLowestRealPid) enter(root);
    while (!path.empty()) {
      Visit& visit = path.back();
      if (const auto& below = children[visit.key]; visit.nextChild < below.size()) {
        enter(below[visit.nextChild++]);
        continue;
      }
      if (visit.key.pid >= kLowestRealPid && visit.key.pid != spared_pid) keys.push_back(visit.key);
      path.pop_back();
    }
  }
  return keys;
}

}  // namespace zorv::host
