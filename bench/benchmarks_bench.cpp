// Whether the Benchmarks page tells the truth: its dials must not slow the kernel down, and its speed test must find
// the rate of a line whose rate is known.
#include <cmath>
#include <cstdio>

#include "bench/goal.h"
#include "host/benchmarks/engines/cpu_kernel.h"
#include "host/benchmarks/engines/internet_benchmark.h"
#include "host/benchmarks/page/benchmarks_page.h"
#include "host/render/rect.h"
#include "tests/support/https/https_server.h"
#include "tests/support/shell/test_shell.h"

namespace {

using namespace zorv;
using namespace zorv::host;

double PercentOff(double measured, double truth) { return std::abs(measured / truth - 1) * 100; }

double KernelAlone() {
  const BenchmarkPhase phase(BenchmarkPhase::kFirst, kBenchmarkPhaseLength);
  double millions = 0;
  for (std::uint64_t state = 0; !phase.IsOver(); state = CpuMixBlock(state)) millions += kOperationsPerCpuBlock / 1e6;
  return phase.Rate(millions);
}

double KernelBehindTheDials() {
  tests::TestShell shell;
  BenchmarksPage page(shell.messages, shell.poll, shell.settings, shell.pages, shell.menus, shell.sideList,
                      shell.canvas);
  shell.Show(PageIndex::kBenchmarks);
  const POINT start =
      Center(LayOutBenchmark(BenchmarkKind::kCpu, shell.canvas.Bounds(), shell.canvas.Dpi()).startButton);
  for (const UINT message : {WM_LBUTTONDOWN, WM_LBUTTONUP})
    SendMessageW(shell.canvas.Window(), message, 0, MAKELPARAM(start.x, start.y));
  const BenchmarkState& state = page.Runner().State();
  tests::TestShell::PumpUntil([&] { return state.progressFraction > 0.5; });
  const double rate = state.gauges[0].Value();
  shell.Close();
  return rate;
}

void MeasureSpeedTest() {
  constexpr double kDownload = 12.5e6;
  constexpr double kUpload = 5e6;
  tests::HttpsServer server;
  server.Route("/__down", [line = std::make_shared<tests::Throttle>(kDownload)](const tests::ServedRequest& request) {
    return tests::HttpReply{.zeroBytes = std::stoull(request.target.substr(request.target.find('=') + 1)),
                            .throttle = line};
  });
  server.Serve("/__up", {.throttle = std::make_shared<tests::Throttle>(kUpload)});
  BenchmarkProgress end;
  RunInternetBenchmark([&](const BenchmarkProgress& record) { end = record; }, {}, {server.Endpoint()});
  bench::ReportAtMost("speed test: download, off a 100 Mbps line", PercentOff(end.valueA, kDownload), 5, "%");
  bench::ReportAtMost("speed test: upload, off a 40 Mbps line", PercentOff(end.valueB, kUpload), 5, "%");
}

}  // namespace

int main() {
  // The rate alone is taken before and after, so that a drift in the load of the machine weighs on both sides alike.
  const double before = KernelAlone();
  const double behind_the_dials = KernelBehindTheDials();
  const double after = KernelAlone();
  std::printf("single core: %.2f%% between the two runs alone\n", PercentOff(after, before));
  bench::ReportAtMost("single core behind moving dials, off the kernel alone",
                      PercentOff(behind_the_dials, (before + after) / 2), 3, "%");
  MeasureSpeedTest();
}
