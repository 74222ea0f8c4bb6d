/*
 * Invents a snapshot's process list and two user sessions from a fixed cast of roles and a crowd
 * that repeats to reach the asked count. Each process is described, linked to a parent and group,
 * then measured, in that order, since linking uses the name already set. Processor percentages
 * begin as weights and are scaled to the system's busy figure once all rows exist; only then are
 * the sessions summed. Values follow the snapshot's sequence and time and each process's index, so
 * equal inputs give equal lists.
 */
#include <algorithm>
#include <span>
#include <vector>

#include "core/model/lowercase.h"
#include "core/sampling/reading_sums.h"
#include "tests/support/full_machine_moment.h"

namespace zorv::tests::full_machine {
namespace {

using namespace core;
using enum ProcessGroupKind;

constexpr std::uint64_t kTicksPerSecond = 10'000'000;
// Windows file time counts 100 ns ticks from 1601, and 11,644,473,600 seconds separate that from
// the Unix epoch. Boot is therefore 13,411,473,600 seconds, or 134,114,736,000,000,000 ticks.
constexpr std::uint64_t kBootFileTime = (kBootUnixSeconds + 11'644'473'600) * kTicksPerSecond;

struct Account {
  const char* name;  // null when the process cannot be opened
  std::uint32_t sessionId;
};

constexpr Account kProtected = {nullptr, 0}, kSystem = {"NT AUTHORITY\\SYSTEM", 0}, kAda = {"WORKBENCH\\ada", 1},
                  kGrace = {"WORKBENCH\\grace", 2};

constexpr char kSystem32[] = "C:\\Windows\\System32\\", kWindowsFolder[] = "C:\\Windows\\",
               kPrograms[] = "C:\\Program Files\\Northwind\\", kPrograms32[] = "C:\\Program Files (x86)\\Fabrikam\\";

struct Role {
  const char* name;
  const char* parent;  // the first process of that name, which comes earlier
  const char* folder;
  Account account;
  ProcessGroupKind group;
  double cpuWeight, memoryMiB, diskMiBPerSecond = 0, gpuPct = 0;
  ProcessState state = ProcessState::kRunning;
};

// Ordered so that even a handful of processes has each group.
constexpr Role kCast[] = {
    {"System", "", "", kProtected, kWindows, 2, 4, 1.2},
    {"services.exe", "", kSystem32, kSystem, kWindows, 0.1, 12},
    {"explorer.exe", "", kWindowsFolder, kAda, kApp, 1.5, 210, 0.1, 0.4},
    {"browser.exe", "explorer.exe", kPrograms, kAda, kApp, 9, 640, 0.9, 3},
    {"indexer.exe", "services.exe", kPrograms, kSystem, kBackground, 5, 180, 14},
    {"svchost.exe", "services.exe", kSystem32, kSystem, kWindows, 0.8, 46, 0.2},
    {"browser.exe", "browser.exe", kPrograms, kAda, kApp, 14, 1150, 0, 9},
    {"browser.exe", "browser.exe", kPrograms, kAda, kApp, 4, 420},
    {"studio.exe", "explorer.exe", kPrograms, kAda, kApp, 7, 1680, 2.5, 1},
    {"compiler.exe", "studio.exe", kPrograms, kAda, kApp, 26, 890, 22},
    {"videoeditor.exe", "explorer.exe", kPrograms, kAda, kApp, 18, 2350, 38, 44},
    {"mail.exe", "explorer.exe", kPrograms32, kAda, kApp, 0.9, 260, 0.1},
    {"notepad.exe", "explorer.exe", kSystem32, kAda, kApp, 0, 18},
    {"ledger.exe", "explorer.exe", kPrograms32, kAda, kApp, 0, 140, 0, 0, ProcessState::kNotResponding},
    {"dwm.exe", "", kSystem32, kAda, kWindows, 3.5, 165, 0, 7},
    {"csrss.exe", "", "", kProtected, kWindows, 0.3, 6},
    {"lsass.exe", "", kSystem32, kSystem, kWindows, 0.2, 24},
    {"spoolsv.exe", "services.exe", kSystem32, kSystem, kWindows, 0, 14},
    {"cloudsync.exe", "", kPrograms, kAda, kBackground, 1.8, 130, 3},
    {"widgets.exe", "svchost.exe", kPrograms, kAda, kBackground, 0, 52, 0, 0, ProcessState::kSuspended},
    {"explorer.exe", "", kWindowsFolder, kGrace, kBackground, 0.1, 120},
    {"musicplayer.exe", "", kPrograms, kGrace, kBackground, 0.6, 190},
};

// These repeat to make up the count.
constexpr Role kCrowd[] = {
    {"svchost.exe", "services.exe", kSystem32, kSystem, kWindows, 0.05, 16},
    {"RuntimeBroker.exe", "svchost.exe", kSystem32, kAda, kWindows, 0, 22},
    {"browser.exe", "browser.exe", kPrograms, kAda, kApp, 0.4, 95},
    {"svchost.exe", "services.exe", kSystem32, kSystem, kWindows, 0, 9},
    {"conhost.exe", "", kSystem32, kAda, kWindows, 0, 8},
    {"updater.exe", "services.exe", kPrograms32, kSystem, kBackground, 0.02, 12},
    {"dllhost.exe", "svchost.exe", kSystem32, kGrace, kWindows, 0, 11},
    {"languageserver.exe", "studio.exe", kPrograms, kAda, kApp, 0.2, 70},
    {"agent.exe", "", kPrograms, kAda, kBackground, 0.1, 28},
};

// The cast is used up first, then the crowd goes round: index 22 gives the first of its nine
// roles, and so does 31.
const Role& RoleAt(std::size_t i) {
  return i < std::size(kCast) ? kCast[i] : kCrowd[(i - std::size(kCast)) % std::size(kCrowd)];
}

void Describe(ProcessSnapshot& row, const Role& role) {
  row.name = role.name;
  row.sessionId = role.account.sessionId;
  row.state = role.state;
  row.groupKind = role.group;
  row.imagePathStatus = row.userNameStatus = row.architectureStatus =
      role.account.name ? ReadingStatus::kValue : ReadingStatus::kAccessDenied;
  // A null account name leaves path, user and architecture unfilled, to match the access-denied
  // status set above.
  if (!role.account.name) return;
  row.imagePath = role.folder + row.name;
  row.userName = role.account.name;
  // Compares addresses, not text. It works because roles point at the kPrograms32 array itself; a
  // role that spelled the same path as a literal would come out as x64.
  row.architecture = role.folder == kPrograms32 ? Architecture::kX86 : Architecture::kX64;
}

// An app's processes share the group of the one that the shell started.
void Link(ProcessSnapshot& row, const Role& role, std::span<const ProcessSnapshot> cast) {
  // The first match wins, so every browser child hangs off the first browser.exe. An empty parent
  // name matches nothing, as every row has a name, and the parent stays unset.
  const auto parent = std::ranges::find(cast, role.parent, &ProcessSnapshot::name);
  if (parent != cast.end()) {
    row.parentKey = parent->key;
    row.parentProcessId = parent->key.pid;
  }
  if (role.group != kApp) return;
  // explorer.exe is an app itself, so without the name test every app it started would fall into
  // its group. As it is, studio.exe founds a group and its child compiler.exe joins it.
  if (parent != cast.end() && parent->groupKind == kApp && parent->name != "explorer.exe") {
    row.groupKey = parent->groupKey;
    row.groupName = parent->groupName;
  } else {
    // The start time keeps two groups of the same name apart. The literal session-1 fits because
    // every app role belongs to the account in session 1.
    row.groupKey = "session-1:" + LowercaseString(row.name) + ':' + std::to_string(row.key.startTime);
    row.groupName = row.name;
  }
}

// Leaves a weight in cpuPercent, to be scaled once all are known.
void Measure(ProcessSnapshot& row, const Role& role, const Moment& moment, int seed, double memory_scale) {
  const Readings counters = moment.From("win.proc.spi"), rates = moment.From("windows.process");
  // The index spreads sizes from 0.8 to 1.16 of the role's, so repeats of a role differ: the
  // browser at index 3 gets 640 * 0.98 = 627.2 MiB. The peak below, 1.3 times this, stays above
  // the working set, which swings by less than 6 percent.
  const double size = role.memoryMiB * kMiB * memory_scale * (0.8 + seed % 7 * 0.06);
  const double working_set = size * moment.Wave(seed, 0.94, 1.06);
  const double cpu_ns = moment.Total((role.cpuWeight + 0.002) * 1e6);
  const double io_bytes = moment.Total(role.diskMiBPerSecond * 4 * kKiB + 20);
  row.threadCount = 3 + static_cast<std::uint32_t>(role.memoryMiB / 16) + seed % 9;
  row.cpuPercent = rates.Number(role.cpuWeight * moment.Wave(seed, 0.1, 1.9));
  row.userTime = counters.Count(cpu_ns * 0.75);
  row.kernelTime = counters.Count(cpu_ns * 0.25);
  // Adds the two truncated counts so that the parts always match the whole; converting cpu_ns
  // again could differ by one.
  row.cpuTime = MakeReading(*row.userTime.value + *row.kernelTime.value, counters.provenance);
  row.workingSet = counters.Count(working_set);
  row.peakWorkingSet = counters.Count(size * 1.3);
  row.privateBytes = row.commitBytes = counters.Count(working_set * 0.85);
  row.pageFaults = counters.Count(moment.Total(role.memoryMiB / 100));
  row.handleCount = counters.Count(row.threadCount * moment.Wave(seed, 30, 32));
  row.readBytes = counters.Count(io_bytes);
  row.writeBytes = counters.Count(io_bytes / 3);
  row.otherBytes = counters.Count(io_bytes / 20);
  row.readOperations = counters.Count(io_bytes / (16 * kKiB));
  row.writeOperations = counters.Count(io_bytes / (40 * kKiB));
  row.otherOperations = counters.Count(io_bytes / (8 * kKiB));
  // Reads centre on 0.7 and writes on 0.3 of the role's rate, so together they centre on the
  // whole. Shifted seeds keep them out of step.
  row.diskReadRate = rates.Number(role.diskMiBPerSecond * kMiB * moment.Wave(seed + 1, 0, 1.4));
  row.diskWriteRate = rates.Number(role.diskMiBPerSecond * kMiB * moment.Wave(seed + 2, 0, 0.6));
  row.priority = MakeIntReading(0, moment.From("win.proc.handle").provenance);
  row.basePriority = MakeIntReading(8, counters.provenance);
  moment.From("win.proc.net").Unsupported(row.network);
  moment.From("windows.npu").Unsupported(row.npuPercent);
  moment.From("windows.gpu").Unsupported(row.gpuPercent);
  // Must follow the unsupported marking, which would otherwise erase the value. One seed for all
  // makes the processes' GPU use move together.
  if (role.gpuPct > 0)
    row.gpuPercent = moment.From("windows.gpu.process").Number(role.gpuPct * moment.Wave(4, 0.3, 1.6));
}

void ShareOutProcessorTime(SystemSnapshot& snapshot) {
  double weights = 0;
  for (const ProcessSnapshot& row : snapshot.processes) weights += *row.cpuPercent.value;
  // Weights of 2 and 6 on a machine 40 percent busy become 10 and 30. The busy reading must hold a
  // value. The first role's weight is positive, so the sum is not zero when there are rows.
  for (ProcessSnapshot& row : snapshot.processes) *row.cpuPercent.value *= *snapshot.cpuBusyPct.value / weights;
}

// The account must have a name, since a null pointer cannot become a string. Members are picked by
// session id, and a session without any is still added: the first process of kGrace is the 21st,
// so smaller counts leave that session empty.
void AddSession(SystemSnapshot& snapshot, const Account& account, const char* state) {
  SessionSnapshot session{.sessionId = account.sessionId,
                          .logonTime = kBootFileTime + account.sessionId * 40 * kTicksPerSecond,
                          .userName = account.name,
                          .displayName = account.name,
                          .stateText = state};
  std::vector<MetricReading> shares;
  std::vector<UnsignedReading> working_sets;
  for (const ProcessSnapshot& row : snapshot.processes) {
    if (row.sessionId != account.sessionId) continue;
    session.members.push_back(row.key);
    shares.push_back(row.cpuPercent);
    working_sets.push_back(row.workingSet);
  }
  const Provenance provenance = Moment(snapshot).From("windows.sessions", ProvenanceFlag::kSecondary).provenance;
  session.cpuPercent = SumMetricReadings(shares, provenance);
  session.memoryBytes = SumUnsignedReadings(working_sets, provenance);
  snapshot.sessions.push_back(std::move(session));
}

}  // namespace

void AddProcesses(SystemSnapshot& snapshot, int count) {
  // Above 130 processes the crowd's memory shrinks in proportion, to half at 260, while the cast
  // keeps its size.
  constexpr double kCrowdThatFitsInMemory = 130;
  const Moment moment(snapshot);
  std::vector<ProcessSnapshot>& rows = snapshot.processes;
  rows.reserve(count);
  for (int i = 0; i < count; ++i) {
    // Process ids run 4, 96, 188, multiples of four as on Windows, and starts lie five seconds
    // apart, so no two keys are equal.
    ProcessSnapshot row{.key = {static_cast<std::uint32_t>(4 + i * 92), kBootFileTime + i * 5 * kTicksPerSecond}};
    const bool in_cast = i < std::ssize(kCast);
    Describe(row, RoleAt(i));
    // A cast member can only have a parent before it, and the crowd finds parents in the cast
    // alone. The span counts from the front, so the process list must be empty on entry.
    Link(row, RoleAt(i), std::span(rows).first(in_cast ? i : std::size(kCast)));
    Measure(row, RoleAt(i), moment, i, in_cast ? 1 : std::min(1.0, kCrowdThatFitsInMemory / count));
    rows.push_back(std::move(row));
  }
  ShareOutProcessorTime(snapshot);
  AddSession(snapshot, kAda, "active");
  AddSession(snapshot, kGrace, "disconnected");
}

}  // namespace zorv::tests::full_machine
