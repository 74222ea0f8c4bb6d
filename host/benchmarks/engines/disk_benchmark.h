// Unbuffered sequential writing, then reading, of a hidden file that cannot outlive the process. The first value is
// the read rate and the second the write rate, in bytes a second. Runs on the benchmark thread.
#pragma once

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>

#include "host/benchmarks/engines/benchmark_reporter.h"

namespace zorv::host {

struct DiskBenchmarkLimits {
  Seconds phaseLength = kBenchmarkPhaseLength;
  std::uint64_t largestFile = 32ULL << 30;
};

// The size at which writing starts over, for the free space if it is known. Nothing when there is too little.
std::optional<std::uint64_t> DiskTestWrapSize(std::optional<std::uint64_t> free_bytes,
                                              const DiskBenchmarkLimits& limits = {});

void RunDiskBenchmark(const BenchmarkReporter& report, const std::stop_token& stop, const std::wstring& folder,
                      const DiskBenchmarkLimits& limits = {});

}  // namespace zorv::host
