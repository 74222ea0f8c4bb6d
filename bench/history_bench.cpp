// What the user-interface thread pays for each snapshot of a very large machine, and what its histories hold.
#include <cstdint>

#include "bench/goal.h"
#include "host/history/attribution_history.h"
#include "host/history/graph_history.h"
#include "host/history/performance_devices.h"
#include "host/history/smoothed_process_cpu.h"
#include "tests/support/full_machine.h"

namespace {

using namespace zorv;

// Feeds one generated snapshot to the histories again and again, moved on by 250 ms each time, and
// measures the time and the bytes this takes. The first function fills the histories before it
// times anything, because an empty history would flatter the figures. The second adds snapshots
// until the graphs stop growing.
constexpr std::int64_t kIntervalNs = 250 * core::kNsPerMillisecond;
constexpr int kAttributionEntries = 2400;
constexpr double kMiB = 1 << 20;

// Lets the same readings pass for those of the next snapshot.
void Advance(core::SystemSnapshot& snapshot) {
  // The sequence stays at zero, so time alone tells one round from the next. The CPU readings must
  // carry the new time as well, or they would look older than their snapshot: four calls move both
  // on by one second.
  snapshot.sequence = 0;
  snapshot.steadyTimeNs += kIntervalNs;
  for (core::ProcessSnapshot& process : snapshot.processes)
    process.cpuPercent.provenance.timeNs = snapshot.steadyTimeNs;
}

void MeasureIntakeAndAveraging() {
  const auto snapshot =
      tests::MakeFullMachineSnapshot({.processCount = 5000, .logicalProcessorCount = 128, .intervalNs = kIntervalNs});
  host::GraphHistory graphs;
  host::ProcessAttributionHistory attribution;
  host::SmoothedProcessCpu smoothed;
  // Advance comes first because the later steps use the snapshot's time. The devices are built
  // after the graphs have taken the snapshot in, since they ask the graphs for the thermal
  // hotspot.
  const auto take_in = [&] {
    Advance(*snapshot);
    smoothed.UpdateSmoothedProcessCpu(*snapshot, true);
    graphs.IngestSnapshotHistory(*snapshot, {.samplingIntervalNs = kIntervalNs});
    attribution.Record(*snapshot, snapshot->steadyTimeNs, {});
    bench::Keep(host::BuildPerformanceDevices(*snapshot, graphs.ThermalHotspot()));
    bench::Keep(host::AttributableProcesses(*snapshot, {}));
  };
  // These 1,200 untimed rounds cover 300 seconds of snapshot time. The 50 timed ones then add to
  // the same histories.
  for (int entry = 0; entry < kAttributionEntries / 2; ++entry) take_in();

  bench::ReportAtMost("history: taking in 5,000 processes and 128 processors", bench::BestMilliseconds(50, take_in), 5,
                      "ms");
  const auto average = [&] {
    bench::Keep(attribution.RangeRows(0, snapshot->steadyTimeNs, host::AttributionSort::kCpu));
  };
  bench::ReportAtMost("history: averaging the whole attribution range", bench::BestMilliseconds(5, average), 50, "ms");
  bench::ReportAtMost("history: attribution at its fullest", static_cast<double>(attribution.TotalCost()) / kMiB,
                      host::kAttributionByteBudget / kMiB, "MiB");
}

// With the longest history that the settings allow, only the byte budget limits the graphs.
void MeasureFullestGraphs() {
  const auto snapshot = tests::MakeFullMachineSnapshot({.logicalProcessorCount = 128, .intervalNs = kIntervalNs});
  snapshot->telemetry.reset();  // makes each sample quicker, but no smaller
  const host::IngestOptions options{.extent = {1, true, 63, 8196}, .samplingIntervalNs = kIntervalNs};
  host::GraphHistory graphs;
  std::uint64_t held = 0;
  // The size is read before each snapshot goes in, and the loop ends at the first one that adds no
  // bytes. With sizes of 10, 12 and 12 it stops with 12 held. A snapshot that added nothing early
  // on would end it too soon.
  do {
    held = graphs.BytesHeld();
    Advance(*snapshot);
    graphs.IngestSnapshotHistory(*snapshot, options);
  } while (graphs.BytesHeld() > held);
  bench::ReportAtMost("history: graphs at their fullest", static_cast<double>(held) / kMiB,
                      host::kGraphHistoryByteBudget / kMiB, "MiB");
}

}  // namespace

int main() {
  MeasureIntakeAndAveraging();
  MeasureFullestGraphs();
}
