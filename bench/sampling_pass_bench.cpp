// What a sampling pass costs: against the bare Windows calls, as the process list grows, and over a long run.
#include <windows.h>

#include <winternl.h>

#include <cstdio>
#include <deque>
#include <span>
#include <vector>

#include "bench/goal.h"
#include "core/model/clock.h"
#include "core/model/reused_list.h"
#include "platform/nt.h"
#include "providers/windows/windows_platform_services.h"
#include "tests/support/stand_in/stand_in_process.h"

namespace zorv::bench {
namespace {

using namespace providers;
using tests::StandInProcess;

core::SampleRequest NextRequest() {
  static std::uint64_t sequence = 0;
  return {++sequence, core::kNsPerSecond, core::kNsPerSecond};
}

// As the pass makes them: a snapshot that has gone lends its rows' memory to a later one.
std::shared_ptr<core::SystemSnapshot> EmptySnapshot(const ProcessTracker& tracker) {
  auto snapshot = tracker.MakeSnapshot();
  snapshot->logicalProcessorCount = 8;
  return snapshot;
}

// The calls that a steady pass cannot do without.
void BareProcessCalls(std::vector<std::byte>& buffer) {
  ULONG size = 0;
  if (!platform::NtSuccess(
          platform::ResolveNtQuerySystemInformation()(SystemProcessInformation, buffer.data(), buffer.size(), &size)))
    return;
  for (std::size_t offset = 0;;) {
    const auto& record = *reinterpret_cast<const SYSTEM_PROCESS_INFORMATION*>(buffer.data() + offset);
    const platform::OwnedHandle process(
        OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, HandleToULong(record.UniqueProcessId)));
    FILETIME created, exited, kernel, user;
    if (process && GetProcessTimes(process.Get(), &created, &exited, &kernel, &user)) GetPriorityClass(process.Get());
    if (record.NextEntryOffset == 0) break;
    offset += record.NextEntryOffset;
  }
  for (int scan = 0; scan < 2; ++scan) {
    EnumWindows([](HWND window, LPARAM) -> BOOL { return IsWindowVisible(window) | TRUE; }, 0);
  }
}

void ProcessPhases(ProcessInventoryReader& reader, ProcessTracker& tracker) {
  const core::SampleRequest request = NextRequest();
  ProcessInventoryResult inventory =
      reader.ReadProcessInventory(request, core::SteadyNowNs(), tracker.TakeInventoryList());
  const ProcessIdMap pids = IndexByProcessId(inventory.entries);
  tracker.PublishRows(EmptySnapshot(tracker), std::move(inventory), pids, EnumerateVisibleWindows(pids, request),
                      request);
  Keep(FindNotRespondingProcesses(pids, request));
}

// The three take turns, so that a busy spell of the machine hits them alike.
void MeasureAgainstBareCalls() {
  const std::deque<StandInProcess> children(150);
  std::vector<std::byte> buffer(8 << 20);
  ProcessInventoryReader reader;
  ProcessTracker tracker;
  WindowsPlatformServices services({}, WindowsInventoryReaders());
  double bare_ms = 1e9, phases_ms = 1e9, pass_ms = 1e9;
  for (int round = 0; round < 40; ++round) {
    bare_ms = std::min(bare_ms, BestMilliseconds(1, [&] { BareProcessCalls(buffer); }));
    phases_ms = std::min(phases_ms, BestMilliseconds(1, [&] { ProcessPhases(reader, tracker); }));
    pass_ms = std::min(pass_ms, BestMilliseconds(1, [&] { Keep(services.Collect(NextRequest())); }));
  }
  ReportAtMost("Process phases against the bare calls, 150 test processes", phases_ms / bare_ms, 1.3, "x");
  std::printf("  bare calls %.2f ms, process phases %.2f ms, whole pass %.2f ms\n", bare_ms, phases_ms, pass_ms);
}

// Writing through more memory than the processor's caches hold leaves nothing of a run in them.
void EmptyCaches(std::span<char> larger_than_caches) {
  for (std::size_t at = 0; at < larger_than_caches.size(); at += 64) ++larger_than_caches[at];
  Keep(larger_than_caches);
}

// One chain of parents through all the processes, with a window at its root, listed children first.
class ProcessChain {
 public:
  explicit ProcessChain(std::uint32_t count) : count_(count) {
    for (std::uint32_t i = count; i > 0; --i) {
      records_.push_back({.snapshot = {.key = {4 * i + 8, i},
                                       .parentProcessId = 4 * i + 4,
                                       .name = "worker.exe",
                                       .imagePath = "C:\\Programs\\Worker\\worker.exe",
                                       .sessionId = 1},
                          .ioCountersRead = true});
    }
    windows_ = {.processes = {records_.back().snapshot.key}, .succeeded = true};
  }

  // Makes the rows of one pass.
  double Milliseconds(std::span<char> larger_than_caches = {}) {
    // As the reader does, into the list of the previous inventory.
    ProcessInventoryResult inventory{
        .entries = core::ReuseList(tracker_.TakeInventoryList(), count_), .usable = true, .complete = true};
    inventory.entries.insert(inventory.entries.end(), records_.begin(), records_.end());
    EmptyCaches(larger_than_caches);
    return BestMilliseconds(1, [&] {
      const ProcessIdMap pids = IndexByProcessId(inventory.entries);
      tracker_.PublishRows(EmptySnapshot(tracker_), std::move(inventory), pids, windows_, NextRequest());
    });
  }

 private:
  std::uint32_t count_;
  std::vector<ProcessInventoryEntry> records_;
  VisibleWindowScan windows_;
  ProcessTracker tracker_;
};

// 500 rows stay in the processor's caches from one pass to the next, and ten times as many do not, so passes that
// follow each other measure the caches as much as the work. The goal holds on passes that each begin with the caches
// emptied. The two sizes take turns, so that a busy spell of the machine hits them alike.
void MeasureGrowth() {
  ProcessChain small(500), large(5000);
  std::vector<char> larger_than_caches(128 << 20);
  double small_ms = 1e9, large_ms = 1e9, cold_small_ms = 1e9, cold_large_ms = 1e9;
  for (int round = 0; round < 30; ++round) {
    small.Milliseconds();  // then the second of two in a row finds what the first left in the caches
    small_ms = std::min(small_ms, small.Milliseconds());
    large.Milliseconds();
    large_ms = std::min(large_ms, large.Milliseconds());
    cold_small_ms = std::min(cold_small_ms, small.Milliseconds(larger_than_caches));
    cold_large_ms = std::min(cold_large_ms, large.Milliseconds(larger_than_caches));
  }
  ReportAtMost("Process rows, 5,000 in one chain against 500", cold_large_ms / cold_small_ms, 12, "x");
  std::printf("  with the caches emptied before each pass: 500 in %.2f ms, 5,000 in %.2f ms\n", cold_small_ms,
              cold_large_ms);
  std::printf("  one pass after another: 500 in %.2f ms, 5,000 in %.2f ms: %.1f times\n", small_ms, large_ms,
              large_ms / small_ms);
}

struct Footprint {
  double handles = 0;
  double heapKib = 0;
};

// The process list counts handles, and the heap knows what is in use more exactly than any page count.
Footprint MeasureFootprint(core::ISnapshotSource& source) {
  Footprint footprint;
  for (const auto snapshot = source.Collect(NextRequest()); const auto& process : snapshot->processes) {
    if (process.key.pid == GetCurrentProcessId()) footprint.handles = core::ReadingNumber(process.handleCount).value();
  }
  std::vector<HANDLE> heaps(64);
  heaps.resize(std::min<std::size_t>(GetProcessHeaps(heaps.size(), heaps.data()), heaps.size()));
  for (HANDLE heap : heaps) {
    HeapLock(heap);
    for (PROCESS_HEAP_ENTRY block{}; HeapWalk(heap, &block);) {
      if (block.wFlags & PROCESS_HEAP_ENTRY_BUSY) footprint.heapKib += block.cbData / 1024.0;
    }
    HeapUnlock(heap);
  }
  return footprint;
}

void MeasureLongRun() {
  WindowsPlatformServices source({}, WindowsInventoryReaders());
  std::deque<StandInProcess> children(5);
  const auto run = [&](int passes) {
    for (int pass = 0; pass < passes; ++pass) {
      if (pass % 10 == 0) {
        children.pop_front();
        children.emplace_back();
      }
      source.Collect(NextRequest());
    }
    return MeasureFootprint(source);
  };
  const Footprint early = run(100), late = run(1900);
  ReportAtMost("Handles gained between passes 100 and 2,000", late.handles - early.handles, 0, "");
  ReportAtMost("Heap gained between passes 100 and 2,000", late.heapKib - early.heapKib, 16, "KiB");
  std::printf("  after 100 passes: %.0f handles, %.0f KiB\n", early.handles, early.heapKib);
}

}  // namespace
}  // namespace zorv::bench

int main() {
  zorv::bench::MeasureGrowth();
  zorv::bench::MeasureLongRun();
  zorv::bench::MeasureAgainstBareCalls();
}
