// Download, then upload, over parallel HTTPS streams, in bytes a second. Runs on the benchmark thread.
#pragma once

#include <stop_token>

#include "host/benchmarks/engines/benchmark_reporter.h"
#include "platform/http/https_client.h"

namespace zorv::host {

struct SpeedTestPlan {
  platform::HttpsEndpoint service;
  Seconds phaseLength{10};
  Seconds retryDelay{2};  // doubled for the last attempt
};

// The service that this build was configured with.
platform::HttpsEndpoint SpeedTestService();

void RunInternetBenchmark(const BenchmarkReporter& report, const std::stop_token& stop, const SpeedTestPlan& plan);

}  // namespace zorv::host
