// What the core adds to each pass, and what a snapshot costs in memory.
#include <cstdlib>
#include <new>
#include <vector>

#include "bench/goal.h"
#include "core/sampling/snapshot_coherence.h"
#include "core/sampling/snapshot_repair.h"
#include "tests/support/full_machine.h"

namespace {

using namespace zorv;

constexpr int kRuns = 40;

std::size_t allocations = 0;

std::shared_ptr<core::SystemSnapshot> MakeLargeMachine(int processes) {
  return tests::MakeFullMachineSnapshot({.processCount = processes, .logicalProcessorCount = 128});
}

double PassMilliseconds(int processes) {
  const auto snapshot = MakeLargeMachine(processes);
  // One set for each run, made before the timing, because a run moves its set into the frame. The
  // work must therefore not be called more than kRuns times.
  std::vector extras(kRuns, tests::MakeFullMachineExtras(*snapshot));
  // Lives across the runs, so each frame after the first is built on the state that earlier ones
  // left.
  core::FrameBuilderState state;
  return bench::BestMilliseconds(kRuns, [&, next = extras.begin()]() mutable {
    ++snapshot->sequence;
    snapshot->telemetry = core::BuildHardwareTelemetryFrame(state, *snapshot, std::move(*next++));
    bench::Keep(core::RepairSnapshot(*snapshot));
    // An incoherent snapshot ends the program with a failure, so no time is reported for a pass
    // that went wrong.
    if (!core::IsSnapshotCoherent(*snapshot)) std::exit(EXIT_FAILURE);
  });
}

int ListsCopiedByAnIdleRepair() {
  const auto snapshot = MakeLargeMachine(500);
  // A second holder, so that the lists are shared during the repair. It also keeps the old storage
  // alive, so a copied list cannot land at its former address and go unnoticed.
  const core::SystemSnapshot other_holder = *snapshot;
  const auto addresses = [&] {
    return std::vector<const void*>{snapshot->processes.data(),   snapshot->sessions.data(),
                                    snapshot->devices.data(),     snapshot->services.get(),
                                    snapshot->startupItems.get(), snapshot->appHistory.get(),
                                    snapshot->installedApps.get()};
  };
  const auto before = addresses();
  core::RepairSnapshot(*snapshot);
  const auto after = addresses();
  int copied = 0;
  // Each comparison adds 0 or 1, so the result runs from 0 to the seven lists looked at.
  for (std::size_t i = 0; i < before.size(); ++i) copied += before[i] != after[i];
  return copied;
}

std::size_t AllocationsOfAReading() {
  const std::size_t before = allocations;
  // At 32 characters the name is too long for the in-place buffer of the common std::string
  // implementations, so a reading that stored it as one would show up as an allocation.
  const core::MetricReading reading = core::MakeMetricReadingFromDouble(42, {"windows.cpu.processorPerformance", 1});
  bench::Keep(reading);
  bench::Keep(core::MetricReading(reading));
  return allocations - before;
}

}  // namespace

// Counts each allocation whatever its size. Callers compare the counter before and after their
// work, so it is never reset.
void* operator new(std::size_t size) {
  ++allocations;
  if (void* memory = std::malloc(size)) return memory;
  throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

int main() {
  // Only the processes grow tenfold while the processors stay at 128. If 500 take 0.8 ms, the
  // ratio below allows 9.6 ms for 5,000.
  const double small_ms = PassMilliseconds(500), large_ms = PassMilliseconds(5000);
  bench::ReportAtMost("Repair, check and frame: 5,000 processes, 128 processors", large_ms, 10, "ms");
  bench::ReportAtMost("Repair, check and frame: 5,000 processes against 500", large_ms / small_ms, 12, "x");
  bench::ReportAtMost("Lists copied by a repair with nothing to do", ListsCopiedByAnIdleRepair(), 0, "");
  // This is the size of the row itself; memory that its members hold on the heap is not in it.
  bench::ReportAtMost("Size of a process row", sizeof(core::ProcessSnapshot), 2048, "bytes");
  bench::ReportAtMost("Allocations to make and copy a reading", AllocationsOfAReading(), 0, "");
}
