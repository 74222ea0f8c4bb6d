/*
 * Builds the rows of the users table from a snapshot. BuildUserRows first picks the processes that
 * match the search, then goes through the sessions and puts each one's matching processes below
 * it. Loads formats both kinds of row alike, and RefOf gives the identity by which a session is
 * found, keyed and remembered as collapsed.
 */
#include "host/pages/users/user_rows.h"

#include <algorithm>
#include <unordered_map>

#include "host/render/translation.h"
#include "host/render/value_format.h"
#include "host/shell/account_name.h"

namespace zorv::host {
namespace {

// The share of physical memory at which a cell reaches full heat: with 16 GiB that is 4 GiB, and a
// process using 2 GiB gets 0.5.
constexpr double kHottestMemoryShare = 0.25;

SessionRowRef RefOf(const core::SessionSnapshot& session) {
  return {session.sessionId, session.logonTime, session.userName};
}

std::wstring SessionStateText(const std::string& state) {
  return TranslateText(state == "active"         ? N_(L"active")
                       : state == "disconnected" ? N_(L"disconnected")
                                                 : N_(L"other"));
}

// No value gives no heat, and neither does a limit of zero, which is what an unknown memory size
// leads to; this also avoids dividing by it. Anything above the limit stays at 1.
std::optional<double> Heat(std::optional<double> value, double hottest) {
  return value && hottest > 0 ? std::optional(std::clamp(*value / hottest, 0.0, 1.0)) : std::nullopt;
}

struct Loads {
  double hottestCpu;
  double hottestMemory;

  // The cells follow the order of UsersPage::Columns. The fifth, the process count, is left empty
  // for the session rows to fill in. Sorting goes by the raw numbers, not by the formatted text.
  DisplayRow Row(std::wstring name, std::wstring status, const core::MetricReading& cpu,
                 const core::UnsignedReading& memory) const {
    const std::optional<double> percent = core::ReadingNumber(cpu), bytes = core::ReadingNumber(memory);
    return {.cells = {std::move(name), std::move(status), FormatReadingPercent(cpu), FormatReadingBytes(memory), {}},
            .heatValues = {{}, {}, Heat(percent, hottestCpu), Heat(bytes, hottestMemory), {}},
            .sortValues = {{}, {}, percent, bytes, {}}};
  }
};

}  // namespace

// The result points into the snapshot and is valid only as long as that is. Null means that this
// sign-in is not in it.
const core::SessionSnapshot* FindSession(const core::SystemSnapshot& snapshot, const SessionRowRef& session) {
  const auto found = std::ranges::find(snapshot.sessions, session, RefOf);
  return found == snapshot.sessions.end() ? nullptr : &*found;
}

std::vector<DisplayRow> BuildUserRows(const core::SystemSnapshot& snapshot, const SearchText& search,
                                      const UsersView& view) {
  const Loads loads = {100 * view.cpuScaleFactor,
                       kHottestMemoryShare * core::ReadingNumber(snapshot.physicalTotalBytes).value_or(0)};
  // Filtering once into a map by key spares a search through all processes for each member of a
  // session. The pointers lead into the snapshot.
  std::unordered_map<core::ProcessKey, const core::ProcessSnapshot*> matching(snapshot.processes.size());
  for (const core::ProcessSnapshot& process : snapshot.processes) {
    if (search.Matches(process.name)) matching.emplace(process.key, &process);
  }

  std::vector<DisplayRow> rows;
  rows.reserve(snapshot.sessions.size() + matching.size());
  for (const core::SessionSnapshot& session : snapshot.sessions) {
    std::vector<const core::ProcessSnapshot*> children;
    for (const core::ProcessKey& key : session.members) {
      if (const auto found = matching.find(key); found != matching.end()) children.push_back(found->second);
    }
    const std::wstring user = Utf8ToWide(DisplayAccountName(session.displayName, view.fullAccountNames));
    // A session stays if one of its processes matches, or else if its user name or number does. In
    // the second case it stands without children.
    if (children.empty() && !search.MatchesAny(user, FormatCount(session.sessionId))) continue;

    DisplayRow& head = rows.emplace_back(
        loads.Row(user, SessionStateText(session.stateText), session.cpuPercent, session.memoryBytes));
    head.key = MakeSessionRowKey(RefOf(session));
    head.session = RefOf(session);
    // Counts all members, not just those that match: with 40 members and 3 matches, the cell says
    // 40 above three rows.
    head.cells.back() = FormatCount(session.members.size());
    head.sortValues.back() = session.members.size();
    head.hasChildren = !children.empty();
    head.expanded = !view.collapsed.contains(RefOf(session));
    // The row has already been told that it has children, so a collapsed session can still be
    // opened.
    if (!head.expanded) continue;

    for (const core::ProcessSnapshot* process : children) {
      DisplayRow& row = rows.emplace_back(loads.Row(Utf8ToWide(process->name), ProcessStateText(process->state),
                                                    process->cpuPercent, process->workingSet));
      row.key = MakeProcessRowKey(process->key);
      row.process = process->key;
      row.depth = 1;
    }
  }
  return rows;
}

}  // namespace zorv::host
