/*
 * Runs the CPU, GPU, disk and internet benchmark engines for a short time and checks the progress
 * records they report. Wrapped as an Engine, a callable taking a reporter and a stop token, they
 * can all be driven alike by EndOf, which hands back the record marked done, if one came.
 * ExpectSuccess then checks that record, or a test compares its message with the expected failure.
 * The speed tests talk to an HTTPS server that the test itself sets up, and its replies must be in
 * place before the engine starts.
 */
#include <gtest/gtest.h>

#include "host/benchmarks/engines/cpu_benchmark.h"
#include "host/benchmarks/engines/disk_benchmark.h"
#include "host/benchmarks/engines/gpu_benchmark.h"
#include "host/benchmarks/engines/internet_benchmark.h"
#include "tests/support/https/https_server.h"
#include "tests/support/temporary_folder.h"

namespace zorv::host {
namespace {

using namespace std::chrono_literals;
using Engine = std::function<void(const BenchmarkReporter&, const std::stop_token&)>;

// The final record, if there is one. The run is stopped once it has got as far as `stop_at`.
std::optional<BenchmarkProgress> EndOf(const Engine& engine, double stop_at = 2) {
  // The default of 2 lies above the 1 at which a successful run ends, so such a run is never
  // stopped from here.
  std::stop_source stop;
  std::optional<BenchmarkProgress> end;
  engine(
      [&](const BenchmarkProgress& record) {
        // Checked before `end` is set, so the done record itself passes and whatever follows it
        // fails.
        EXPECT_FALSE(end) << "a record after the last";
        if (record.done) end = record;
        if (record.progress >= stop_at) stop.request_stop();
      },
      stop.get_token());
  return end;
}

void ExpectSuccess(const std::optional<BenchmarkProgress>& end) {
  ASSERT_TRUE(end);
  EXPECT_EQ(end->message, L"");
  EXPECT_GT(end->valueA, 0);
  EXPECT_GT(end->valueB, 0);
  EXPECT_EQ(end->progress, 1);
}

Engine SmallDiskTest(const std::wstring& folder) {
  // Captures by copy, because the engine outlives this call and perhaps the string passed in.
  return [=](const auto& report, const auto& stop) { RunDiskBenchmark(report, stop, folder, {60ms, 64 << 20}); };
}

// Its streams shake hands on several connections at once, and stop them all at once. Wine's TLS survives that only
// because the test server makes WinHTTP's calls into it take turns (tests/support/https/tls_turns.h).
Engine SpeedTest(const tests::HttpsServer& server, Seconds phase_length) {
  // The endpoint is read now and copied into the engine, but the server must still be running when
  // the engine is called.
  return [=, service = server.Endpoint()](const auto& report, const auto& stop) {
    RunInternetBenchmark(report, stop, {service, phase_length, 10ms});
  };
}

// Copies of the reply share one throttle through the pointer, while a new call makes a new one.
tests::HttpReply SlowDownload() { return {.zeroBytes = 500'000, .throttle = std::make_shared<tests::Throttle>(4e6)}; }

TEST(LocalBenchmarks, EndWithResultsUnlessStoppedAndLeaveNoFile) {
  const tests::TemporaryFolder folder;
  const GpuBatches working = {[] { return true; }, [] { return true; }};
  const Engine engines[] = {
      [](const auto& report, const auto& stop) { RunCpuBenchmark(report, stop, 100ms); },
      [&](const auto& report, const auto& stop) { MeasureGpuBatches(report, stop, working, 20ms); },
      SmallDiskTest(folder.Path())};
  for (const Engine& engine : engines) {
    ExpectSuccess(EndOf(engine));
    // A limit of 0 is met by the first record, even one with no progress yet. A stopped run must
    // end without a done record.
    EXPECT_FALSE(EndOf(engine, 0));
    EXPECT_FALSE(EndOf(engine, 0.5));
  }
  // The disk engine ran three times here, twice stopped early, so this also covers its cleanup
  // after a stop.
  EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

TEST(LocalBenchmarks, SayWhyTheyFailed) {
  const tests::TemporaryFolder folder;
  // Windows error 3 means that the path was not found: the subfolder is never created.
  EXPECT_EQ(EndOf(SmallDiskTest(folder / "missing")).value().message, L"Unable to create the test file. (error 3)");
  const GpuBatches lost = {[] { return true; }, [] { return false; }};
  EXPECT_EQ(
      EndOf([&](const auto& report, const auto& stop) { MeasureGpuBatches(report, stop, lost, 1ms); }).value().message,
      L"Direct3D graphics work failed.");
}

// 2,214,592,512 bytes are 2 GiB plus 64 MiB, the least that allows a test; one byte less gives
// none. With 1 TiB the size is 32 GiB, and with no figure at all it is 1 GiB.
TEST(DiskBenchmark, LeavesTwoGibibytesFree) {
  EXPECT_EQ(DiskTestWrapSize(2'214'592'511), std::nullopt);
  EXPECT_EQ(DiskTestWrapSize(2'214'592'512 + 1000), 64ULL << 20);
  EXPECT_EQ(DiskTestWrapSize(1ULL << 40), 32ULL << 30);
  EXPECT_EQ(DiskTestWrapSize(std::nullopt), 1ULL << 30);
}

TEST(SpeedTest, MeasuresBothDirections) {
  tests::HttpsServer server;
  server.Serve("/__down", SlowDownload());
  server.Serve("/__up", {.throttle = std::make_shared<tests::Throttle>(20e6)});
  ExpectSuccess(EndOf(SpeedTest(server, 2s)));
  const std::vector<tests::ServedRequest> requests = server.Requests();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.front().target, "/__down?bytes=2000000");
  EXPECT_NE(requests.front().headers.find("Origin: https://"), std::string::npos);
  EXPECT_EQ(requests.back().verb, "POST");
}

TEST(SpeedTest, AFailedDownloadSaysWhyAndSkipsTheUpload) {
  // The first two cases have a phase of an hour, so they finish in time only if the engine gives
  // up by itself. The timeout needs the phase to run out, hence 500 ms.
  const struct {
    tests::HttpReply reply;
    Seconds phaseLength;
    const wchar_t* message;
  } cases[] = {{{.status = 404}, 1h, L"The speed-test service rejected a transfer (HTTP 404)."},
               {{.status = 503}, 1h, L"The speed-test service kept refusing transfers."},
               {{.stallAtOnce = true}, 500ms, L"The speed-test download timed out without receiving any data."}};
  for (const auto& [reply, phase_length, message] : cases) {
    tests::HttpsServer server;
    server.Serve("/__down", reply);
    const BenchmarkProgress end = EndOf(SpeedTest(server, phase_length)).value();
    EXPECT_EQ(end.message, message);
    EXPECT_EQ(end.progress, 0);
    // A POST here would mean that the upload began after the download had failed.
    for (const tests::ServedRequest& request : server.Requests()) EXPECT_EQ(request.verb, "GET");
  }
  const tests::HttpsServer impostor(tests::CertificateTrust::kUnknownAuthority);
  EXPECT_EQ(EndOf(SpeedTest(impostor, 1h)).value().message, L"The speed-test transfer did not complete.");
}

TEST(SpeedTest, AStopDoesNotWaitForTheAnswerToAnUpload) {
  std::stop_source stop;
  tests::HttpsServer server;
  server.Serve("/__down", SlowDownload());
  server.Route("/__up", [&](const tests::ServedRequest&) {
    // Requested while the client's upload is being handled, so the engine is stopped just when it
    // has an answer to wait for.
    stop.request_stop();
    return tests::HttpReply{.stallAtOnce = true};
  });
  // The download takes one phase. Waiting the upload out would take another.
  constexpr auto kPhase = 3s;
  const auto started = std::chrono::steady_clock::now();
  SpeedTest(server, kPhase)([](const BenchmarkProgress& record) { EXPECT_FALSE(record.done); }, stop.get_token());
  // Shows that an upload did reach the server; without that, the time limit below would prove
  // nothing about waiting.
  EXPECT_TRUE(stop.stop_requested());
  EXPECT_LT(std::chrono::steady_clock::now() - started, 2 * kPhase);
}

}  // namespace
}  // namespace zorv::host
