/*
 * Reads the process list and scans windows on the live system, using child processes whose
 * identity and behaviour are known. The reader normally asks NtQuerySystemInformation, and tests
 * pass it another query function to force buffer growth or the Toolhelp fallback. Results are
 * looked up by id and start time together. Window checks are repeated until they hold, because a
 * window needs time to appear or to count as hung.
 */
#include "providers/windows/system/process_inventory.h"

#include <gtest/gtest.h>

#include "providers/windows/system/window_scan.h"
#include "tests/support/stand_in/stand_in_process.h"

namespace zorv::providers {
namespace {

using core::ReadingStatus;
using platform::NtStatus;
using tests::StandInKind;
using tests::StandInProcess;

// The pointer leads into `inventory.entries`, so it is good only as long as that inventory lives
// and its entries stay unchanged.
const core::ProcessSnapshot* Find(const ProcessInventoryResult& inventory, const core::ProcessKey& key) {
  const auto found = std::ranges::find(inventory.entries, key, [](const auto& entry) { return entry.snapshot.key; });
  return found != inventory.entries.end() ? &found->snapshot : nullptr;
}

void ExpectIdentityOfStandIn(const core::ProcessSnapshot& process) {
  EXPECT_EQ(process.name, "stand_in.exe");
  EXPECT_TRUE(process.imagePath.ends_with("\\stand_in.exe")) << process.imagePath;
  EXPECT_NE(process.userName.find('\\'), std::string::npos) << process.userName;
  EXPECT_EQ(process.architecture, core::Architecture::kX64);
  EXPECT_GT(process.workingSet.value, 0u);
}

TEST(ProcessInventory, FollowsARealProcessFromStartToEnd) {
  ProcessInventoryReader reader;
  std::optional<StandInProcess> child(std::in_place);
  const core::ProcessKey key = child->Key();
  // Both passes use the same reader, so the second shows that priority is read afresh, even for a
  // process the reader already knows. Idle must come out as level 10.
  for (const auto [priority_class, level] : {std::pair{NORMAL_PRIORITY_CLASS, 0}, {IDLE_PRIORITY_CLASS, 10}}) {
    SetPriorityClass(child->Handle(), priority_class);
    const ProcessInventoryResult inventory = reader.ReadProcessInventory({}, 1);
    EXPECT_TRUE(inventory.usable && inventory.complete) << inventory.note;
    const core::ProcessSnapshot* process = Find(inventory, key);
    ASSERT_TRUE(process);
    ExpectIdentityOfStandIn(*process);
    EXPECT_EQ(process->parentProcessId, GetCurrentProcessId());
    EXPECT_EQ(process->priority.value, level);
  }
  // Ends the child, after which the same reader must no longer list its key.
  child.reset();
  EXPECT_FALSE(Find(reader.ReadProcessInventory({}, 2), key));
}

TEST(ProcessInventory, TakesNothingFromAProcessThatReusedTheId) {
  const StandInProcess child;
  ProcessInventoryResult inventory;
  // The first entry has a live id but a start time one too early, so opening the id reaches a
  // different process and its details must not be copied. The second is the idle process, for
  // which an image path does not apply rather than fails.
  inventory.entries = {{{.key = {child.Key().pid, child.Key().startTime - 1}}}, {{.key = {0, 0}}}};
  ASSERT_TRUE(ProcessHandleReader().ApplyProcessHandleOverlay(inventory, {}, 1));
  EXPECT_EQ(inventory.entries[0].snapshot.imagePath, "");
  EXPECT_EQ(inventory.entries[0].snapshot.userNameStatus, ReadingStatus::kFailed);
  EXPECT_EQ(inventory.entries[0].snapshot.priority.status, ReadingStatus::kFailed);
  EXPECT_EQ(inventory.entries[1].snapshot.imagePathStatus, ReadingStatus::kNotApplicable);
}

TEST(ProcessInventory, GrowsItsBufferToWhatWindowsAsksFor) {
  ProcessInventoryReader reader([](ULONG kind, void* buffer, ULONG size, ULONG* returned) -> NtStatus {
    // Below 3 MiB the query refuses and reports the size it wants; from there on it passes the
    // call to Windows. A complete list therefore shows that the reader grew its buffer and asked
    // again.
    if (size >= 3 << 20) return platform::ResolveNtQuerySystemInformation()(kind, buffer, size, returned);
    *returned = 3 << 20;
    return platform::kStatusInfoLengthMismatch;
  });
  EXPECT_TRUE(reader.ReadProcessInventory({}, 1).complete);
}

TEST(ProcessInventory, FallsBackOnToolhelpAndSaysWhy) {
  const StandInProcess child;
  const struct {
    platform::NtQuerySystemInformationCall* query;
    std::int64_t error;
    std::string reason;
  } cases[] = {{nullptr, 127, "NtQuerySystemInformation is not exported by ntdll"},
               {[](ULONG, void*, ULONG, ULONG*) { return platform::kStatusAccessDenied; }, -1073741790,
                "NtQuerySystemInformation(SystemProcessInformation) failed"},
               {[](ULONG, void*, ULONG, ULONG*) { return platform::kStatusInfoLengthMismatch; }, -1073741820,
                "SystemProcessInformation exceeded the 64 MiB safety limit"}};
  for (const auto& test : cases) {
    const ProcessInventoryResult inventory = ProcessInventoryReader(test.query).ReadProcessInventory({}, 1);
    EXPECT_TRUE(inventory.usable);
    EXPECT_FALSE(inventory.complete);
    EXPECT_EQ(inventory.error, test.error);
    EXPECT_TRUE(inventory.note.starts_with(test.reason + "; handle-bound Toolhelp/PSAPI fallback")) << inventory.note;
    const core::ProcessSnapshot* process = Find(inventory, child.Key());
    ASSERT_TRUE(process);
    ExpectIdentityOfStandIn(*process);
    // The fallback does not know the parent, although it is this test process, nor the base
    // priority. This is why its list is usable but not complete.
    EXPECT_EQ(process->parentProcessId, 0u);
    EXPECT_EQ(process->basePriority.status, ReadingStatus::kUnsupported);
  }
}

TEST(ProcessInventory, AStoppedRequestGivesNoList) {
  std::stop_source stop;
  stop.request_stop();
  const core::SampleRequest request{.stopToken = stop.get_token()};
  // The null query takes the fallback route, which has to obey a stop request just as the normal
  // one does.
  for (ProcessInventoryReader reader : {ProcessInventoryReader(), ProcessInventoryReader(nullptr)}) {
    const ProcessInventoryResult inventory = reader.ReadProcessInventory(request, 1);
    EXPECT_TRUE(inventory.cancelled && !inventory.usable && inventory.entries.empty()) << inventory.note;
  }
  EXPECT_TRUE(EnumerateVisibleWindows({}, request).cancelled);
}

// A window has only 50 ms to answer, and takes five seconds to count as hung.
bool Eventually(const std::function<bool()>& condition) {
  // At least 30 seconds in all, well beyond the time a window takes to count as hung.
  for (int attempt = 0; attempt < 300; ++attempt) {
    if (condition()) return true;
    Sleep(100);
  }
  return false;
}

TEST(WindowScan, TellsAppsFromHungAndWindowlessProcesses) {
  const StandInProcess app(StandInKind::kWindow), hung(StandInKind::kHungWindow), windowless;
  ProcessIdMap processes;
  for (const StandInProcess* child : {&app, &hung, &windowless}) processes[child->Key().pid] = child->Key();

  // The sets are compared whole, so neither the hung process nor one without a window may appear,
  // nor any other window on the desktop.
  EXPECT_TRUE(Eventually([&] { return EnumerateVisibleWindows(processes, {}).processes == ProcessKeySet{app.Key()}; }));
  EXPECT_TRUE(Eventually([&] { return FindNotRespondingProcesses(processes, {}) == ProcessKeySet{hung.Key()}; }));
  // Only the start times change, so the hung window is still there but no longer belongs to the
  // key given for its id.
  for (auto& [pid, key] : processes) --key.startTime;
  EXPECT_TRUE(FindNotRespondingProcesses(processes, {}).empty());
}

// As a process that has just ended, and whose id went to another, would be.
TEST(WindowScan, LeavesOutOnlyTheWindowWhoseProcessCannotBeVerified) {
  const StandInProcess app(StandInKind::kWindow), replaced(StandInKind::kWindow);
  ProcessIdMap processes{{app.Key().pid, app.Key()}, {replaced.Key().pid, replaced.Key()}};
  --processes[replaced.Key().pid].startTime;

  VisibleWindowScan scan;
  EXPECT_TRUE(
      Eventually([&] { return (scan = EnumerateVisibleWindows(processes, {})).processes.contains(app.Key()); }));
  // One window that fails verification is skipped and does not make the whole scan fail.
  EXPECT_TRUE(scan.succeeded) << scan.note;
  EXPECT_EQ(scan.processes, ProcessKeySet{app.Key()});
}

}  // namespace
}  // namespace zorv::providers
