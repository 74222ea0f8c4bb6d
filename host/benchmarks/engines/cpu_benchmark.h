// One core, then all of them, in millions of operations a second. Runs on the benchmark thread.
#pragma once

#include <stop_token>

#include "host/benchmarks/engines/benchmark_reporter.h"

namespace zorv::host {

void RunCpuBenchmark(const BenchmarkReporter& report, const std::stop_token& stop,
                     Seconds phase_length = kBenchmarkPhaseLength);

}  // namespace zorv::host
