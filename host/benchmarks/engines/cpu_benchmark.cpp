/*
 * Times blocks of integer work, first on the calling thread, then on one worker per hardware
 * thread, 256 at most. Workers wait at a gate in AllCoreWork until the clock is made, then add
 * finished blocks to a shared counter that the calling thread polls for the rate. The first rate
 * is handed to the second half so that its reports carry both. A stop leaves either loop early,
 * and no end is reported.
 */
#include "host/benchmarks/engines/cpu_benchmark.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "host/benchmarks/engines/cpu_kernel.h"

namespace zorv::host {
namespace {

constexpr unsigned kMostWorkers = 256;
constexpr double kMillionsPerBlock = kOperationsPerCpuBlock / 1e6;

struct AllCoreWork {
  std::mutex mutex;
  std::condition_variable_any starting;
  bool started = false;
  std::atomic<std::uint64_t> blocks = 0;
  // One flag ends all the workers together, before any of them is joined.
  std::stop_source end;
};

void RunCpuBenchmarkWorker(const std::stop_token& own_stop, AllCoreWork& work, std::uint64_t index) {
  {
    std::unique_lock lock(work.mutex);
    // Also returns when the thread's own stop is requested, so a worker that is never started can
    // still be joined.
    work.starting.wait(lock, own_stop, [&] { return work.started; });
  }
  // The odd multiplier gives each index a different start.
  std::uint64_t state = index * 0xd1342543de82ef95 - 0x2ecbdabc217d106b;
  while (!own_stop.stop_requested() && !work.end.stop_requested()) {
    state = CpuMixBlock(state);
    work.blocks.fetch_add(1, std::memory_order_relaxed);
  }
}

double MeasureOneCore(const BenchmarkReporter& report, const std::stop_token& stop, Seconds length) {
  BenchmarkPhase phase(BenchmarkPhase::kFirst, length);
  std::uint64_t accumulator = 0;
  double millions = 0;
  double rate = 0;
  do {
    // Each block starts from the results so far, so none can be skipped or run ahead.
    accumulator ^= CpuMixBlock(accumulator + kGoldenGamma);
    millions += kMillionsPerBlock;
    rate = phase.Rate(millions);
    phase.Report(report, rate, 0);
  } while (!stop.stop_requested() && !phase.IsOver());
  return rate;
}

double MeasureAllCores(const BenchmarkReporter& report, const std::stop_token& stop, Seconds length, double one_core) {
  // Declared before the workers, whose destructors join them while they still use it.
  AllCoreWork work;
  const std::stop_callback end_with_run(stop, [&] { work.end.request_stop(); });
  std::vector<std::jthread> workers;
  for (unsigned index = 0; index < std::clamp(std::thread::hardware_concurrency(), 1U, kMostWorkers); ++index) {
    workers.emplace_back(RunCpuBenchmarkWorker, std::ref(work), index);
  }

  // Made after the threads, so that creating them costs no measured time.
  BenchmarkPhase phase(BenchmarkPhase::kSecond, length);
  {
    const std::lock_guard lock(work.mutex);
    work.started = true;
  }
  work.starting.notify_all();

  double rate = 0;
  do {
    std::this_thread::sleep_for(BenchmarkPhase::kReportPeriod);
    rate = phase.Rate(static_cast<double>(work.blocks.load()) * kMillionsPerBlock);
    phase.Report(report, one_core, rate);
  } while (!stop.stop_requested() && !phase.IsOver());
  work.end.request_stop();
  return rate;
}

}  // namespace

void RunCpuBenchmark(const BenchmarkReporter& report, const std::stop_token& stop, Seconds phase_length) {
  const double one_core = MeasureOneCore(report, stop, phase_length);
  if (stop.stop_requested()) return;
  const double all_cores = MeasureAllCores(report, stop, phase_length, one_core);
  if (!stop.stop_requested()) report(BenchmarkSuccess(one_core, all_cores));
}

}  // namespace zorv::host
