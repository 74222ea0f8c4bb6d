/*
 * Arranges running and exited processes into the sections of the process list. AddLive picks the
 * processes to list, sorts them by name and adds them flat or, in tree mode without a search, as
 * app groups followed by parent trees; AddExited then appends the exited ones. Entries land in the
 * section of their own process in the order they are added, so the order of these calls is the
 * order on screen. They point at the caller's process data, which has to outlive the outline.
 */
#include "host/pages/processes/process_outline.h"

#include <algorithm>
#include <map>
#include <ranges>
#include <string>
#include <utility>

#include "host/shell/account_name.h"
#include "host/shell/display_row.h"

namespace zorv::host {
namespace {

using core::ProcessGroupKind;
using core::ProcessSnapshot;
using Positions = std::vector<std::size_t>;

// The result is an index into the outline; a kind other than app or Windows counts as background.
std::size_t SectionOf(const ProcessSnapshot& process) {
  const bool is_known = process.groupKind == ProcessGroupKind::kApp || process.groupKind == ProcessGroupKind::kWindows;
  return static_cast<std::size_t>(is_known ? process.groupKind : ProcessGroupKind::kBackground);
}

// Stable, and each name is lowered only once: all of them share one buffer, which takes one call to lower.
template <typename Item, typename Name>
void SortByLoweredName(std::vector<Item>& items, Name name) {
  // For "Bee" and "ant" the buffer is "Beeant" and `ends` is 3, 6, so the second name is the 3
  // characters from 3 on. These offsets are also used on the lowered text, so lowering must keep
  // the length.
  std::wstring names;
  Positions ends, order;
  ends.reserve(items.size());
  order.reserve(items.size());
  for (const Item& item : items) {
    order.push_back(ends.size());
    AppendUtf8ToWide(names, name(item));
    ends.push_back(names.size());
  }
  const std::wstring lowered = ToLowerText(names);
  const auto lowered_name = [&](std::size_t position) {
    const std::size_t begin = position == 0 ? 0 : ends[position - 1];
    return std::wstring_view(lowered).substr(begin, ends[position] - begin);
  };
  std::ranges::stable_sort(order, {}, lowered_name);

  std::vector<Item> sorted;
  sorted.reserve(items.size());
  // Each position occurs once in `order`, so no item is moved from twice.
  for (const std::size_t position : order) sorted.push_back(std::move(items[position]));
  items = std::move(sorted);
}

// Good for one outline: AddLive appends to `listed_` without clearing it, and Take moves the
// result out. It keeps references to the constructor's arguments, which must outlive it.
class Outliner {
 public:
  Outliner(const ProcessFamily& family, const ProcessTreeState& tree, const OutlineOptions& options)
      : family_(family), processes_(family.Processes()), tree_(tree), options_(options) {}

  void AddLive() {
    ChooseListed();
    Positions by_name;
    for (std::size_t position = 0; position < processes_.size(); ++position) {
      if (listed_[position]) by_name.push_back(position);
    }
    SortByLoweredName(by_name, [&](std::size_t position) { return std::string_view(processes_[position].name); });

    // A search gives a flat list, since the parent of a match need not match as well.
    if (!options_.tree || !options_.search.IsEmpty()) {
      for (const std::size_t position : by_name) Add({&processes_[position]});
      return;
    }
    Positions apps, others;
    for (const std::size_t position : by_name) {
      (processes_[position].groupKind == ProcessGroupKind::kApp ? apps : others).push_back(position);
    }
    AddAppGroups(apps);
    AddTrees(others);
  }

  void AddExited(std::span<const core::ExitedProcessSnapshot> exited) {
    std::vector<const ProcessSnapshot*> listed;
    for (const auto& [process, exited_at, last_seen] : exited) {
      // `process` is bound by reference, so the pointer leads into the caller's span and not to a
      // copy in the loop.
      if (process.key.pid != options_.hiddenPid && MatchesSearch(process)) listed.push_back(&process);
    }
    SortByLoweredName(listed, [](const ProcessSnapshot* process) { return std::string_view(process->name); });
    for (const ProcessSnapshot* process : listed) Add({process, OutlineKind::kExited});
  }

  ProcessOutline Take() { return std::move(outline_); }

 private:
  void Add(OutlineEntry entry) { outline_[SectionOf(*entry.process)].push_back(std::move(entry)); }

  // A process is found by its name, account, path, app, id and its parent's id.
  bool MatchesSearch(const ProcessSnapshot& process) {
    if (options_.search.IsEmpty()) return true;
    // The ids need named strings, because the loop below sees its fields only as views.
    const std::string pid = std::to_string(process.key.pid), parent_pid = std::to_string(process.parentProcessId);
    search_text_.clear();
    for (const std::string_view field : std::initializer_list<std::string_view>{
             process.name, DisplayAccountName(process.userName, options_.fullAccountNames), process.imagePath,
             process.groupName, pid, parent_pid}) {
      // The line break keeps a match from running across two fields: "bc" is not found where one
      // field ends in "b" and the next starts with "c".
      search_text_.append(field).push_back('\n');
    }
    return options_.search.Matches(search_text_);
  }

  void ChooseListed() {
    for (const ProcessSnapshot& process : processes_) listed_.push_back(MatchesSearch(process));
    // The followed process comes with its ancestors, up to one that is there already.
    std::optional<std::size_t> kept = options_.followed ? family_.Find(*options_.followed) : std::nullopt;
    // Each step marks its process as listed, so the walk also ends when the parents form a cycle.
    for (; kept && !listed_[*kept]; kept = family_.Parent(*kept)) listed_[*kept] = true;
    // Comes last so that the hidden process stays out even if it matches the search or is an
    // ancestor of the followed one.
    for (std::size_t position = 0; position < processes_.size(); ++position) {
      if (processes_[position].key.pid == options_.hiddenPid) listed_[position] = false;
    }
  }

  void AddAppGroups(const Positions& apps) {
    std::map<std::wstring, Positions> members_by_key;
    std::vector<const Positions*> group_of(processes_.size());
    for (const std::size_t position : apps) {
      // Map nodes do not move when more keys are added, so the pointers kept in `group_of` stay
      // valid.
      Positions& members = members_by_key[AppGroupKey(processes_[position])];
      members.push_back(position);
      group_of[position] = &members;
    }

    std::vector<OutlineEntry> groups;
    for (const Positions& members : members_by_key | std::views::values) {
      // The group is represented by its first member, by name, whose parent lies outside the
      // group. If process 10 starts 11 and 12 of the same group, only 10 qualifies. When every
      // member has its parent inside, as in a cycle, the first member is taken.
      const auto starter = std::ranges::find_if(members, [&](std::size_t member) {
        const std::optional<std::size_t> parent = family_.Parent(member);
        return !parent || group_of[*parent] != &members;
      });
      const ProcessSnapshot& representative = processes_[starter != members.end() ? *starter : members.front()];
      groups.push_back({.process = &representative,
                        .kind = OutlineKind::kAppGroup,
                        .hasChildren = true,
                        .expanded = !tree_.IsCollapsed(representative.key)});
      // The representative is among the totalled members too, so an expanded group lists it again
      // at depth 1.
      for (const std::size_t member : members) groups.back().totalled.push_back(&processes_[member]);
    }
    SortByLoweredName(groups, [](const OutlineEntry& group) { return std::string_view(AppGroupName(*group.process)); });

    for (const OutlineEntry& group : groups) {
      // Adds a copy, because the members of `group` are still walked below.
      Add(group);
      if (!group.expanded) continue;
      for (const ProcessSnapshot* member : group.totalled) Add({.process = member, .depth = 1});
    }
  }

  void AddTrees(const Positions& by_name) {
    children_.resize(processes_.size());
    placed_.resize(processes_.size());
    Positions roots;
    for (const std::size_t position : by_name) {
      // A process whose parent is not listed becomes a root, so it is not lost from the outline.
      const std::optional<std::size_t> parent = family_.TreeParent(position);
      (parent && listed_[*parent] ? children_[*parent] : roots).push_back(position);
    }
    // Roots must go first: the pass after this one covers all positions, and AddTree skips those
    // already placed. In the other order a child could be placed at depth 0 before its parent.
    for (const std::size_t root : roots) AddTree(root);
    // Processes whose parents form a cycle hang from no root.
    for (const std::size_t position : by_name) AddTree(position);
  }

  // Neither walk recurses, since a chain of processes can be as long as the list.
  void AddTree(std::size_t root) {
    waiting_.emplace_back(root, 0);
    while (!waiting_.empty()) {
      const auto [position, depth] = waiting_.back();
      waiting_.pop_back();
      // In a cycle of A and B, A is put on the stack again as a child of B and is dropped here.
      if (placed_[position]) continue;
      placed_[position] = true;

      OutlineEntry entry{.process = &processes_[position], .depth = depth, .hasChildren = !children_[position].empty()};
      entry.expanded = !entry.hasChildren || !tree_.IsCollapsed(entry.process->key);
      if (entry.expanded) {
        // The last one pushed is popped first, so pushing in reverse brings the children out by
        // name, each followed by its whole branch.
        for (const std::size_t child : children_[position] | std::views::reverse)
          waiting_.emplace_back(child, depth + 1);
      } else {
        // AddTree has already marked `position` as placed, so a cycle back to it does not count it
        // twice.
        entry.totalled = FoldBranch(position);
      }
      Add(std::move(entry));
    }
  }

  // The process and all that are under it, which then count as placed.
  std::vector<const ProcessSnapshot*> FoldBranch(std::size_t top) {
    std::vector<const ProcessSnapshot*> branch{&processes_[top]};
    // Works by index because `branch` grows during the loop, and growing may move its storage.
    for (std::size_t next = 0; next < branch.size(); ++next) {
      // The pointers lead into the array of `processes_`, so subtracting its start gives back the
      // position.
      for (const std::size_t child : children_[branch[next] - processes_.data()]) {
        if (!placed_[child]) branch.push_back(&processes_[child]);
        // Without this mark, the last pass of AddTrees would show the folded processes as trees of
        // their own.
        placed_[child] = true;
      }
    }
    return branch;
  }

  const ProcessFamily& family_;
  std::span<const ProcessSnapshot> processes_;
  const ProcessTreeState& tree_;
  const OutlineOptions& options_;
  std::string search_text_;
  // Both are indexed by position in `processes_`, as is `children_`.
  std::vector<bool> listed_, placed_;
  std::vector<Positions> children_;
  std::vector<std::pair<std::size_t, int>> waiting_;  // position and depth
  ProcessOutline outline_;
};

}  // namespace

ProcessOutline OutlineProcesses(const ProcessFamily& family, std::span<const core::ExitedProcessSnapshot> exited,
                                const ProcessTreeState& tree, const OutlineOptions& options) {
  Outliner outliner(family, tree, options);
  outliner.AddLive();
  outliner.AddExited(exited);
  return outliner.Take();
}

// Without a group key the process falls back on its own row key and so forms a group by itself.
std::wstring AppGroupKey(const ProcessSnapshot& process) {
  return process.groupKey.empty() ? MakeProcessRowKey(process.key) : Utf8ToWide(process.groupKey);
}

// Returns a reference into `representative`, so the text lives only as long as that process does.
const std::string& AppGroupName(const ProcessSnapshot& representative) {
  return representative.groupName.empty() ? representative.name : representative.groupName;
}

}  // namespace zorv::host
