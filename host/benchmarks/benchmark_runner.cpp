/*
 * Drives a benchmark from the button to its result. StartWorker runs the body on a thread, which
 * leaves progress records in a slot; the user-interface thread drains them into state_ and tells
 * the owner. A run's last record carries either its results or a message of failure. running_ says
 * whether records still count and worker_alive_ whether the thread is still at work, and the two
 * differ after a cancellation. A run of all benchmarks moves from step to step by a timer.
 */
#include "host/benchmarks/benchmark_runner.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "host/benchmarks/engines/cpu_benchmark.h"
#include "host/benchmarks/engines/disk_benchmark.h"
#include "host/benchmarks/engines/gpu_benchmark.h"
#include "host/benchmarks/engines/internet_benchmark.h"
#include "host/shell/timer_ids.h"
#include "host/shell/window_messages.h"

namespace zorv::host {
namespace {

constexpr const wchar_t* kReady = N_(L"Ready");
constexpr const wchar_t* kCancelling = N_(L"Cancelling…");
constexpr const wchar_t* kFinishingCancellation = N_(L"Finishing cancellation…");

// Steps 0, 1 and 2 are cast to BenchmarkKind, so CPU, GPU and disk must remain its first three
// values.
constexpr int kRunAllSteps = 3;
constexpr UINT kRunAllPauseMs = 700;
constexpr UINT kRunAllRetryMs = 50;

BenchmarkGauge EmptyGauge(const BenchmarkUnits& units) { return {units.baseScale, units.integerScale}; }

}  // namespace

void RunBenchmark(const BenchmarkTask& task, const BenchmarkReporter& report, const std::stop_token& stop) {
  switch (task.kind) {
    case BenchmarkKind::kCpu:
      return RunCpuBenchmark(report, stop);
    case BenchmarkKind::kGpu:
      return RunGpuBenchmark(report, stop);
    case BenchmarkKind::kDisk:
      return RunDiskBenchmark(report, stop, task.diskFolder);
    case BenchmarkKind::kInternet:
      return RunInternetBenchmark(report, stop, {SpeedTestService()});
    case BenchmarkKind::kScore:
      return;
  }
}

BenchmarkState::BenchmarkState(BenchmarkKind selected)
    : kind(selected),
      gauges{EmptyGauge(DescribeBenchmark(selected).left), EmptyGauge(DescribeBenchmark(selected).right)},
      status(kReady) {}

BenchmarkRunner::BenchmarkRunner(MessageRouter& messages, BackgroundPoll& poll, IBenchmarkOwner& owner,
                                 BenchmarkBody body)
    : messages_(messages),
      poll_(poll),
      owner_(owner),
      body_(std::move(body)),
      progress_(messages.Window(), WM_APP_BENCHMARK_PROGRESS) {
  // Joinable rather than running: a cancelled worker still has to be polled until it has been
  // joined.
  const auto is_busy = [this] { return worker_.joinable(); };
  poll.Add(WM_APP_BENCHMARK_PROGRESS, is_busy, [this] { DrainBenchmarkProgress(); });
  poll.Add(WM_APP_BENCHMARK_FINISHED, is_busy, [this] { OnBenchmarkFinished(); });
  messages.OnTimer(IDT_RUN_ALL_BENCHMARKS, [this] { OnRunAllTimer(); });
  messages.OnShutdown([this] { CancelBenchmark(); });
}

BenchmarkActivity BenchmarkRunner::Activity() const {
  if (running_ || run_all_) return BenchmarkActivity::kRunning;
  return worker_.joinable() ? BenchmarkActivity::kEnding : BenchmarkActivity::kIdle;
}

void BenchmarkRunner::SelectBenchmark(BenchmarkKind kind) {
  CancelBenchmark();
  Show(kind);
}

void BenchmarkRunner::StartBenchmark() {
  if (Activity() == BenchmarkActivity::kRunning) {
    // Chosen before CancelBenchmark clears run_all_. In the pause between two steps there may be
    // no worker left whose end would turn "Cancelling…" into "Ready".
    const wchar_t* status = run_all_ ? N_(L"Cancelled") : kCancelling;
    CancelBenchmark();
    state_ = BenchmarkState(state_.kind);
    SetStatus(status);
  } else if (worker_alive_) {
    SetStatus(kFinishingCancellation);
  } else if (state_.kind == BenchmarkKind::kScore) {
    run_all_ = RunAll{};
    run_all_results_.reset();
    state_.progressFraction = 0;
    // The first step also starts from the timer, so the score stays selected during the pause.
    messages_.StartTimer(IDT_RUN_ALL_BENCHMARKS, kRunAllPauseMs);
    SetStatus(N_(L"Running all benchmarks…"));
  } else {
    StartWorker();
  }
}

void BenchmarkRunner::Show(BenchmarkKind kind) {
  state_ = BenchmarkState(kind);
  owner_.OnBenchmarkSelected();
}

void BenchmarkRunner::SetStatus(std::wstring status) {
  state_.status = std::move(status);
  owner_.OnBenchmarkChanged(false);
}

void BenchmarkRunner::StartWorker() {
  // Assigning to a jthread joins the old one. Both callers have seen worker_alive_ false, so at
  // most the thread's last few instructions are waited for.
  worker_ = {};
  progress_.Take();  // what a cancelled run left behind
  state_ = BenchmarkState(state_.kind);
  try {
    // Set before the thread exists. Set afterwards, it could overwrite the false of a worker that
    // had already ended, and no run could start again.
    worker_alive_ = true;
    worker_ = std::jthread([this, task = BenchmarkTask{state_.kind, owner_.DiskBenchmarkFolder()}](
                               const std::stop_token& stop) { Work(task, stop); });
  } catch (const std::exception&) {
    worker_alive_ = false;
    state_.status = N_(L"Unable to start the benchmark worker.");
    if (run_all_) AbandonRunAll();
    return owner_.OnBenchmarkChanged(false);
  }
  running_ = true;
  poll_.UpdateBusyAnimationTimer();
  SetStatus(DescribeBenchmark(state_.kind).PhaseAt(0));
}

void BenchmarkRunner::Work(const BenchmarkTask& task, const std::stop_token& stop) {
  try {
    body_(task, [this](BenchmarkProgress record) { progress_.Put(std::move(record)); }, stop);
  } catch (...) {
    // An exception that left the thread's function would terminate the program. As a record, it
    // ends the run like any other failure.
    progress_.Put(BenchmarkFailure(TranslateText(L"The benchmark stopped unexpectedly.")));
  }
  // Cleared before the message is posted, or OnBenchmarkFinished might find the worker still alive
  // and return without joining it.
  worker_alive_ = false;
  PostMessageW(messages_.Window(), WM_APP_BENCHMARK_FINISHED, 0, 0);
}

void BenchmarkRunner::CancelBenchmark() {
  StopRunAllBenchmarks();
  running_ = false;
  // Only a request: the body ends when it next heeds the token. Until the thread is joined,
  // Activity() reports kEnding.
  worker_.request_stop();
}

void BenchmarkRunner::DrainBenchmarkProgress() {
  const std::optional<BenchmarkProgress> record = progress_.Take();
  // Records of a cancelled run are taken out of the slot and dropped.
  if (!record || !running_) return;
  const BenchmarkDescriptor& benchmark = DescribeBenchmark(state_.kind);
  // The dials show display units, while FinishRun passes on stored ones. A raw multi-core value of
  // 2500 is 2.5 on the dial and 2500 in the history.
  state_.gauges[0].SetValue(record->valueA / benchmark.left.rawPerUnit);
  state_.gauges[1].SetValue(record->valueB / benchmark.right.rawPerUnit);
  state_.progressFraction = std::clamp(record->progress, 0.0, 1.0);
  // At 0.2 the CPU test shows its left phase, but the disk test its right one, since writing comes
  // first there.
  state_.status = benchmark.PhaseAt(state_.progressFraction);
  if (record->done) FinishRun(*record);
  // Told after FinishRun, which may have switched the selection to the score.
  owner_.OnBenchmarkChanged(!record->done);
}

void BenchmarkRunner::FinishRun(const BenchmarkProgress& end) {
  running_ = false;
  const BenchmarkDescriptor& benchmark = DescribeBenchmark(state_.kind);
  if (!end.message.empty()) {
    state_.status = FormatPlaceholders(L"%1 test failed: %2", {TranslateText(benchmark.name), end.message});
    if (run_all_) AbandonRunAll();
    return;
  }
  state_.status = N_(L"Test complete");
  const double left = benchmark.left.Stored(end.valueA);
  const double right = benchmark.right.Stored(end.valueB);
  owner_.OnBenchmarkResult(state_.kind, left, right);
  if (run_all_) ContinueRunAll(left, right);
}

void BenchmarkRunner::OnBenchmarkFinished() {
  // Also turns away a message left over from an earlier run while a new worker is busy.
  if (!worker_.joinable() || worker_alive_) return;
  worker_.join();
  // The last record may still be in the slot; with the thread joined, no other can follow.
  DrainBenchmarkProgress();
  // Only the two waiting texts give way, so a result, a failure or "Cancelled" stays on view.
  if (state_.status == kCancelling || state_.status == kFinishingCancellation) state_.status = kReady;
  owner_.OnBenchmarkChanged(false);
}

void BenchmarkRunner::ContinueRunAll(double left, double right) {
  // Two results for each step: GPU, step 1, fills places 2 and 3. The step is advanced here, so
  // the timer finds the next kind.
  const auto first = static_cast<std::size_t>(run_all_->step++) * 2;
  run_all_->results[first] = left;
  run_all_->results[first + 1] = right;
  if (run_all_->step < kRunAllSteps) {
    messages_.StartTimer(IDT_RUN_ALL_BENCHMARKS, kRunAllPauseMs);
    return;
  }
  // Copied before StopRunAllBenchmarks destroys run_all_.
  run_all_results_ = run_all_->results;
  StopRunAllBenchmarks();
  Show(BenchmarkKind::kScore);
  state_.progressFraction = 1;
  state_.status = N_(L"Complete");
}

// Back to the score, which shows why there is none.
void BenchmarkRunner::AbandonRunAll() {
  // Moved out first, because Show replaces the whole state and its status with it.
  std::wstring reason = std::move(state_.status);
  StopRunAllBenchmarks();
  Show(BenchmarkKind::kScore);
  state_.status = std::move(reason);
}

void BenchmarkRunner::OnRunAllTimer() {
  messages_.StopTimer(IDT_RUN_ALL_BENCHMARKS);
  if (!run_all_ || running_) return;
  // The final record can be handled before its thread has ended, so the next step tries again
  // every 50 ms instead of blocking the window in a join.
  if (worker_alive_) {
    messages_.StartTimer(IDT_RUN_ALL_BENCHMARKS, kRunAllRetryMs);
    return;
  }
  Show(static_cast<BenchmarkKind>(run_all_->step));
  StartWorker();
}

void BenchmarkRunner::StopRunAllBenchmarks() {
  messages_.StopTimer(IDT_RUN_ALL_BENCHMARKS);
  run_all_.reset();
}

}  // namespace zorv::host
