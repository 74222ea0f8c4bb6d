// Compute, then graphics, with Direct3D 11, in billions of operations a second. Runs on the benchmark thread.
#pragma once

#include <stop_token>

#include "host/benchmarks/engines/benchmark_reporter.h"

namespace zorv::host {

// Each does one batch and waits for the GPU to finish it. False when it failed or the run was stopped.
struct GpuBatches {
  std::function<bool()> dispatch;
  std::function<bool()> draw;
};

void RunGpuBenchmark(const BenchmarkReporter& report, const std::stop_token& stop);

// The timing and counting of a run, apart from the device.
void MeasureGpuBatches(const BenchmarkReporter& report, const std::stop_token& stop, const GpuBatches& batches,
                       Seconds phase_length = kBenchmarkPhaseLength);

}  // namespace zorv::host
