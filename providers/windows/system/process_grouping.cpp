#include "providers/windows/system/process_grouping.h"

#include <algorithm>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/model/lowercase.h"

namespace zorv::providers {
namespace {

constexpr int kMaximumAncestry = 64;  // the process itself counts
constexpr std::uint32_t kNobody = std::numeric_limits<std::uint32_t>::max();

constexpr std::string_view kWindowsAccountDomains[] = {"nt authority\\", "window manager\\", "font driver host\\"};
constexpr std::string_view kWindowsFolders[] = {"\\windows\\system32\\", "\\windows\\syswow64\\"};

// What the walk needs of an entry, small enough for thousands to stay in the processor's cache.
struct Link {
  std::uint32_t pid = 0;
  std::uint32_t parent = kNobody;  // an index
  bool ownsWindow = false;
};

std::vector<Link> LinkToParents(std::span<const ProcessInventoryEntry> entries, const ProcessKeySet& window_owners) {
  std::unordered_map<std::uint32_t, std::uint32_t> index_of_pid(entries.size());
  for (std::uint32_t i = 0; i < entries.size(); ++i) index_of_pid[entries[i].snapshot.key.pid] = i;

  std::vector<Link> links;
  links.reserve(entries.size());
  for (const ProcessInventoryEntry& entry : entries) {
    const core::ProcessSnapshot& process = entry.snapshot;
    const auto parent = index_of_pid.find(process.parentProcessId);
    // A "parent" younger than its child only inherited the id of the real one.
    const bool linked =
        parent != index_of_pid.end() && entries[parent->second].snapshot.key.startTime <= process.key.startTime;
    links.push_back({process.key.pid, linked ? parent->second : kNobody, window_owners.contains(process.key)});
  }
  return links;
}

// The step limit also ends a walk round a cycle.
std::uint32_t NearestWindowOwner(const std::vector<Link>& links, std::uint32_t start) {
  std::uint32_t current = start;
  for (int step = 0; step < kMaximumAncestry; ++step) {
    if (links[current].ownsWindow) return current;
    current = links[current].parent;
    if (current == kNobody || links[current].pid == links[start].pid) break;
  }
  return kNobody;
}

std::string AppGroupKey(const core::ProcessSnapshot& member, const core::ProcessSnapshot& owner) {
  const std::string session = member.sessionId ? std::to_string(*member.sessionId) : "unknown";
  const std::string name =
      owner.name.empty() ? "pid-" + std::to_string(owner.key.pid) : core::LowercaseString(owner.name);
  return "session-" + session + ":" + name + ":" + std::to_string(owner.key.startTime);
}

}  // namespace

bool GroupProcesses(std::span<ProcessInventoryEntry> entries, const ProcessKeySet& window_owners,
                    const core::SampleRequest& request) {
  const std::vector<Link> links = LinkToParents(entries, window_owners);
  for (std::uint32_t i = 0; i < entries.size(); ++i) {
    if (request.stopToken.stop_requested()) return false;
    core::ProcessSnapshot& process = entries[i].snapshot;
    if (const std::uint32_t owner = NearestWindowOwner(links, i); owner != kNobody) {
      process.groupKind = core::ProcessGroupKind::kApp;
      process.groupKey = AppGroupKey(process, entries[owner].snapshot);
      process.groupName = entries[owner].snapshot.name;
    } else {
      process.groupKind =
          IsWindowsProcess(process) ? core::ProcessGroupKind::kWindows : core::ProcessGroupKind::kBackground;
    }
  }
  return true;
}

// Folded as they are compared, since copying the texts of thousands of processes in every pass would cost more.
bool IsWindowsProcess(const core::ProcessSnapshot& process) {
  if (process.sessionId == 0u) return true;
  const std::string_view user = process.userName;
  if (std::ranges::any_of(kWindowsAccountDomains, [&](std::string_view domain) {
        return user.size() >= domain.size() &&
               std::ranges::equal(user.substr(0, domain.size()), domain, {}, core::LowercaseAscii<char>);
      })) {
    return true;
  }
  return std::ranges::any_of(kWindowsFolders, [&](std::string_view folder) {
    return !std::ranges::search(process.imagePath, folder, {}, core::LowercaseAscii<char>).empty();
  });
}

}  // namespace zorv::providers
