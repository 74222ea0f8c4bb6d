// How a benchmark tells of its progress and its end. A benchmark that is stopped reports no end.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <utility>

namespace zorv::host {

// The values are in the benchmark's own raw units.
struct BenchmarkProgress {
  double valueA = 0;
  double valueB = 0;
  double progress = 0;  // of the whole run, from 0 to 1
  bool done = false;
  std::wstring message;  // why it failed, translated; empty for a success
};

// Callable from any thread.
using BenchmarkReporter = std::function<void(BenchmarkProgress)>;

inline BenchmarkProgress BenchmarkSuccess(double value_a, double value_b) { return {value_a, value_b, 1, true, {}}; }

inline BenchmarkProgress BenchmarkFailure(std::wstring message, BenchmarkProgress so_far = {}) {
  return {so_far.valueA, so_far.valueB, so_far.progress, true, std::move(message)};
}

using Seconds = std::chrono::duration<double>;
inline constexpr Seconds kBenchmarkPhaseLength{5};

// The clock of one half of a run. It starts when it is made.
class BenchmarkPhase {
 public:
  enum Half { kFirst, kSecond };
  static constexpr std::chrono::milliseconds kReportPeriod{50};

  BenchmarkPhase(Half half, Seconds length) : half_(half), length_(length) {}

  Seconds Elapsed() const { return Clock::now() - start_; }
  Seconds Left() const { return length_ - Elapsed(); }
  bool IsOver() const { return Elapsed() >= length_; }
  double Rate(double count) const { return count / std::max(Elapsed().count(), 0.001); }
  double Progress() const { return (static_cast<int>(half_) + std::min(Elapsed() / length_, 1.0)) / 2; }

  // Reports unless the last report is still fresh.
  void Report(const BenchmarkReporter& report, double value_a, double value_b) {
    const Clock::time_point now = Clock::now();
    if (now < next_report_) return;
    next_report_ = now + kReportPeriod;
    report({value_a, value_b, Progress(), false, {}});
  }

 private:
  using Clock = std::chrono::steady_clock;

  Half half_;
  Seconds length_;
  Clock::time_point start_ = Clock::now();
  Clock::time_point next_report_ = start_;
};

}  // namespace zorv::host
