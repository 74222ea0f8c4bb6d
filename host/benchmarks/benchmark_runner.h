// Runs one benchmark at a time on a thread of its own, or CPU, GPU and disk in turn for the score, and keeps the state
// that the page shows. Its methods are for the user-interface thread.
#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "host/benchmarks/benchmark_gauge.h"
#include "host/benchmarks/benchmark_kind.h"
#include "host/benchmarks/benchmark_score.h"
#include "host/benchmarks/engines/benchmark_reporter.h"
#include "host/shell/background_poll.h"
#include "host/shell/latest_result.h"
#include "host/shell/message_router.h"

namespace zorv::host {

struct BenchmarkTask {
  BenchmarkKind kind;
  std::wstring diskFolder;
};

using BenchmarkBody = std::function<void(const BenchmarkTask&, const BenchmarkReporter&, const std::stop_token&)>;

// The real benchmarks.
void RunBenchmark(const BenchmarkTask& task, const BenchmarkReporter& report, const std::stop_token& stop);

class IBenchmarkOwner {
 public:
  virtual ~IBenchmarkOwner() = default;

  virtual std::wstring DiskBenchmarkFolder() const = 0;
  virtual void OnBenchmarkSelected() = 0;
  // `only_progress`: nothing but the gauges' values, the progress and the status has changed.
  virtual void OnBenchmarkChanged(bool only_progress) = 0;
  // In stored units. Never for a run that failed or was cancelled.
  virtual void OnBenchmarkResult(BenchmarkKind kind, double left, double right) = 0;
};

struct BenchmarkState {
  // At rest, with empty dials.
  explicit BenchmarkState(BenchmarkKind selected);

  BenchmarkKind kind;
  std::array<BenchmarkGauge, 2> gauges;  // left and right
  double progressFraction = 0;
  std::wstring status;  // translated when it is drawn
};

enum class BenchmarkActivity { kIdle, kRunning, kEnding };

class BenchmarkRunner {
 public:
  BenchmarkRunner(MessageRouter& messages, BackgroundPoll& poll, IBenchmarkOwner& owner, BenchmarkBody body);

  const BenchmarkState& State() const { return state_; }
  std::array<BenchmarkGauge, 2>& Gauges() { return state_.gauges; }
  BenchmarkActivity Activity() const;
  // Of the last run of all benchmarks, if it was completed.
  const std::optional<BenchmarkSextet>& RunAllResults() const { return run_all_results_; }

  // Cancels whatever is running.
  void SelectBenchmark(BenchmarkKind kind);
  // The page's button: it starts the selected entry, or cancels.
  void StartBenchmark();

 private:
  struct RunAll {
    int step = 0;  // also the kind that it runs
    BenchmarkSextet results{};
  };

  void Show(BenchmarkKind kind);
  void SetStatus(std::wstring status);
  void StartWorker();
  void Work(const BenchmarkTask& task, const std::stop_token& stop);
  void CancelBenchmark();
  void DrainBenchmarkProgress();
  void FinishRun(const BenchmarkProgress& end);
  void OnBenchmarkFinished();
  void ContinueRunAll(double left, double right);
  void AbandonRunAll();
  void OnRunAllTimer();
  void StopRunAllBenchmarks();

  MessageRouter& messages_;
  BackgroundPoll& poll_;
  IBenchmarkOwner& owner_;
  const BenchmarkBody body_;

  BenchmarkState state_{BenchmarkKind::kCpu};
  bool running_ = false;  // the worker's records count
  std::optional<RunAll> run_all_;
  std::optional<BenchmarkSextet> run_all_results_;

  // A run's last record is the one that stays in the slot, and a run never starts before the one before it has ended.
  Handoff<BenchmarkProgress> progress_;
  std::atomic<bool> worker_alive_ = false;
  std::jthread worker_;  // last, so that it is joined before the rest goes
};

}  // namespace zorv::host
