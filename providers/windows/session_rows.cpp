/*
 * Two separate steps work from a list of processes. BuildSessionRows copies the sessions and gives
 * each its processes and their summed CPU and memory. AssignSessionInstanceNumbers gives sessions
 * without a logon time a number in its place, which stays the same from call to call for as long
 * as a remembered process shows that the session is still the same one.
 */
#include "providers/windows/session_rows.h"

#include <unordered_map>
#include <unordered_set>

#include "core/sampling/reading_sums.h"

namespace zorv::providers {
namespace {

// No real logon time has it.

struct SessionProcesses {
  std::unordered_set<core::ProcessKey> alive;
  std::unordered_map<std::uint32_t, core::ProcessKey> oldestBySession;

  explicit SessionProcesses(std::span<const core::ProcessSnapshot> processes) {
    for (const core::ProcessSnapshot& process : processes) {
      alive.insert(process.key);
      if (!process.sessionId) continue;
      // The first process seen is a provisional oldest: start times 30, 10, 20 leave 30, then 10,
      // then 10.
      core::ProcessKey& oldest = oldestBySession.try_emplace(*process.sessionId, process.key).first->second;
      if (process.key.startTime < oldest.startTime) oldest = process.key;
    }
  }

  std::optional<core::ProcessKey> OldestOf(std::uint32_t session_id) const {
    const auto found = oldestBySession.find(session_id);
    return found == oldestBySession.end() ? std::nullopt : std::optional(found->second);
  }
};

}  // namespace

std::vector<core::SessionSnapshot> BuildSessionRows(std::span<const core::SessionSnapshot> sessions,
                                                    std::span<const core::ProcessSnapshot> processes,
                                                    const core::Provenance& provenance) {
  std::vector<core::SessionSnapshot> rows(sessions.begin(), sessions.end());
  std::unordered_map<std::uint32_t, std::size_t> row_of_session;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    rows[i].members.clear();
    // If a session id occurs twice, the first row gets the processes and the later one stays
    // without members.
    row_of_session.try_emplace(rows[i].sessionId, i);
  }

  std::vector<std::vector<core::MetricReading>> cpu(rows.size());
  std::vector<std::vector<core::UnsignedReading>> memory(rows.size());
  for (const core::ProcessSnapshot& process : processes) {
    const auto found = process.sessionId ? row_of_session.find(*process.sessionId) : row_of_session.end();
    if (found == row_of_session.end()) continue;
    rows[found->second].members.push_back(process.key);
    cpu[found->second].push_back(process.cpuPercent);
    memory[found->second].push_back(process.workingSet);
  }

  for (std::size_t i = 0; i < rows.size(); ++i) {
    rows[i].cpuPercent = core::SumMetricReadings(cpu[i], provenance);
    rows[i].memoryBytes = core::SumUnsignedReadings(memory[i], provenance);
  }
  return rows;
}

void SessionInstanceRegistry::AssignSessionInstanceNumbers(std::span<core::SessionSnapshot> sessions,
                                                           std::span<const core::ProcessSnapshot> processes) {
  const SessionProcesses index(processes);
  // Only sessions that this call meets without a logon time are put back, so one that is missing
  // for a call is numbered afresh when it returns.
  const auto known = std::exchange(instances_, {});
  for (core::SessionSnapshot& session : sessions) {
    if (session.logonTime != 0) continue;
    const std::pair key(session.sessionId, session.userName);
    const std::optional<core::ProcessKey> oldest = index.OldestOf(session.sessionId);
    const auto found = known.find(key);
    // An instance recorded with an anchor lasts while that process runs, whatever others come and
    // go; one recorded without lasts until the session has a process. Keys include the start time,
    // so a reused process id does not pass for the anchor.
    const bool same_instance =
        found != known.end() && (found->second.anchor ? index.alive.contains(*found->second.anchor) : !oldest);
    const Instance instance = same_instance ? found->second : Instance{++counter_ | core::kLogonInstanceBit, oldest};
    instances_[key] = instance;
    session.logonTime = instance.number;
  }
}

}  // namespace zorv::providers
