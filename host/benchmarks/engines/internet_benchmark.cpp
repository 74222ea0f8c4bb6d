/*
 * Measures a line against a speed-test service over HTTPS, download first and then upload. For
 * each direction a SpeedTestPhase starts several threads, each with its own connection, that make
 * one request after another and size the next by the rate so far. They add their bytes to one
 * TransferRate under a mutex and report from there, while the calling thread waits for the time to
 * pass, a failure or a stop. All streams are joined before the result is worked out.
 * RunInternetBenchmark passes the record from one phase to the next, so the last report holds both
 * rates.
 */
#include "host/benchmarks/engines/internet_benchmark.h"

#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "host/benchmarks/engines/transfer_rate.h"
#include "host/render/translation.h"

namespace zorv::host {
namespace {

using namespace std::chrono_literals;
using platform::HttpsConnection;
using platform::HttpsRequest;

constexpr wchar_t kUserAgent[] = L"ZORV-Internet-Benchmark";
constexpr wchar_t kOriginHeaders[] = L"Origin: " ZORV_SPEED_TEST_ORIGIN "\r\nReferer: " ZORV_SPEED_TEST_ORIGIN "/\r\n";
constexpr platform::HttpTimeouts kTimeouts = {20s, 20s, 20s, 30s};
constexpr std::uint32_t kFirstRequestSize = 2'000'000;
constexpr Seconds kShortestRequest = 250ms;
constexpr int kAttempts = 3;

struct Direction {
  bool upload;
  int streams;
  std::uint32_t largestRequest;
  // The field of the record that the phase fills.
  double BenchmarkProgress::* rate;
  const wchar_t* nothingTransferred;
};

constexpr Direction kDirections[] = {
    {false, 6, 250'000'000, &BenchmarkProgress::valueA,
     N_(L"The speed-test download timed out without receiving any data.")},
    {true, 4, 50'000'000, &BenchmarkProgress::valueB, N_(L"The speed-test upload timed out without sending any data.")},
};

// kTimeUp ends a stream quietly; with kFailed the message has already been recorded.
enum class TransferOutcome { kDone, kRetry, kTimeUp, kFailed };

constexpr bool IsRetryable(int status) { return status == 408 || status == 425 || status == 429 || status >= 500; }

// The streams of one direction. When the time is up, one of them fails or the run is stopped, all are stopped in the
// middle of whatever they are waiting for.
class SpeedTestPhase {
 public:
  SpeedTestPhase(const BenchmarkReporter& report, const SpeedTestPlan& plan, const Direction& direction,
                 BenchmarkProgress so_far)
      : report_(report),
        plan_(plan),
        direction_(direction),
        clock_(direction.upload ? BenchmarkPhase::kSecond : BenchmarkPhase::kFirst, plan.phaseLength),
        record_(std::move(so_far)) {}

  // The run's record with this phase's result, or its failure.
  BenchmarkProgress Run(const std::stop_token& stop) {
    // Joins the threads, so that what follows can read rate_, record_ and first_error_ without the
    // lock.
    RunStreams(stop);
    const double rate = Result();
    if (!(std::isfinite(rate) && rate > 0)) Fail(TranslateText(direction_.nothingTransferred));
    record_.*direction_.rate = rate;
    record_.progress = direction_.upload ? 1 : 0.5;
    return first_error_.empty() ? record_ : BenchmarkFailure(first_error_, {record_.valueA, record_.valueB});
  }

 private:
  // On a line too slow for every stream to finish a request, what was written is all there is to go by.
  double Result() const {
    const double written = rate_.Result();
    // Uploaded bytes count as written once handed over, which can be before the service has them,
    // so the lower of the two rates is taken: 12 written and 10 confirmed give 10.
    return std::min(written, ConfirmedUploadRate(confirmed_).value_or(written));
  }

  void RunStreams(const std::stop_token& stop) {
    std::vector<std::jthread> streams;
    // Each thread appends to an element of its own, so confirmed_ needs no lock as long as it is
    // not resized.
    for (ConfirmedStream& confirmed : confirmed_) {
      streams.emplace_back([this, &confirmed](const std::stop_token& stream_stop) {
        try {
          RunSpeedTestStream(stream_stop, confirmed);
        } catch (...) {
          Fail(TranslateText(L"The benchmark stopped unexpectedly."));
        }
      });
    }
    Wait(stop, clock_.Left());
    // All are asked before the vector's destructor joins the first, so that they end together.
    for (std::jthread& stream : streams) stream.request_stop();
  }

  // False when it ended early, for a stop or a failure.
  bool Wait(const std::stop_token& stop, Seconds time) {
    std::unique_lock lock(mutex_);
    // wait_for gives true for a failure and false when the time is up or a stop came, hence the
    // second test.
    return !failed_.wait_for(lock, stop, time, [this] { return !first_error_.empty(); }) && !stop.stop_requested();
  }

  void RunSpeedTestStream(const std::stop_token& stop, ConfirmedStream& confirmed) {
    HttpsConnection connection;
    if (const platform::HttpFailure failure = connection.Open(kUserAgent, plan_.service, kTimeouts)) {
      Fail(failure->call == platform::HttpCall::kOpen ? TranslateText(L"Unable to open the Windows HTTP service.")
                                                      : TranslateText(L"Unable to connect to the speed-test service."));
      return;
    }
    std::uint32_t size = kFirstRequestSize;
    for (;;) {
      const double started = clock_.Elapsed().count();
      if (!TransferWithRetries(connection, size, stop)) return;
      if (direction_.upload) confirmed.push_back({started, clock_.Elapsed().count(), size});
      if (clock_.Left() < kShortestRequest) return;

      const std::lock_guard lock(mutex_);
      // Bytes a second for one stream: 60 MB after 2 seconds over six streams are 5 MB.
      const double stream_rate = clock_.Rate(static_cast<double>(rate_.Total())) / direction_.streams;
      size = NextRequestSize(size, stream_rate, clock_.Left().count(), direction_.largestRequest);
    }
  }

  bool TransferWithRetries(const HttpsConnection& connection, std::uint32_t size, const std::stop_token& stop) {
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
      // Waits one delay before the second attempt and two before the third. It gives up at once
      // when another stream has failed.
      if (attempt > 0 && !Wait(stop, attempt * plan_.retryDelay)) return false;
      const TransferOutcome outcome = SpeedTestTransfer(connection, size, stop);
      if (outcome != TransferOutcome::kRetry) return outcome == TransferOutcome::kDone;
    }
    Fail(TranslateText(L"The speed-test service kept refusing transfers."));
    return false;
  }

  TransferOutcome SpeedTestTransfer(const HttpsConnection& connection, std::uint32_t size,
                                    const std::stop_token& stop) {
    // Once the run is stopped or the time is up, a broken call is the expected end and not an
    // error.
    const auto broken = [&](const wchar_t* english) {
      return stop.stop_requested() || clock_.IsOver() ? TransferOutcome::kTimeUp : Fail(TranslateText(english));
    };
    if (clock_.IsOver()) return TransferOutcome::kTimeUp;

    HttpsRequest request(stop);
    // The size of a download is asked for in the path; that of an upload is declared when its
    // headers are sent.
    const platform::HttpRequestOptions options = {
        .verb = direction_.upload ? L"POST" : L"GET",
        .path = direction_.upload ? L"/__up" : L"/__down?bytes=" + std::to_wstring(size),
        .followRedirects = true};
    if (request.Open(connection, options)) return broken(N_(L"Unable to create a speed-test request."));

    constexpr const wchar_t* kIncomplete = N_(L"The speed-test transfer did not complete.");
    int status = 0;
    if (!SendRequest(request, size) || request.ReceiveResponse(status)) return broken(kIncomplete);
    // Must come before the test for 400 and up, which these statuses would also meet.
    if (IsRetryable(status)) return TransferOutcome::kRetry;
    if (status >= HTTP_STATUS_BAD_REQUEST) {
      return Fail(
          FormatPlaceholders(L"The speed-test service rejected a transfer (HTTP %1).", {std::to_wstring(status)}));
    }
    return ReadBody(request) ? TransferOutcome::kDone : broken(kIncomplete);
  }

  // The calls of HttpsRequest give a failure that tests true, while this method returns true for
  // success.
  bool SendRequest(HttpsRequest& request, std::uint32_t size) {
    if (!direction_.upload) return !request.Send(kOriginHeaders);
    if (request.Send(std::wstring(L"Content-Type: application/octet-stream\r\n") + kOriginHeaders, size)) return false;
    const std::vector<std::byte> zeros(HttpsRequest::kLargestPiece);
    for (std::size_t left = size, written = 0; left > 0; left -= written) {
      // A write of nothing would never bring left to 0, so it counts as broken.
      if (request.Write(std::span(zeros).first(std::min(left, zeros.size())), written) || written == 0) return false;
      RecordTransferProgress(written);
    }
    return true;
  }

  bool ReadBody(HttpsRequest& request) {
    for (std::span<const std::byte> piece; !request.Read(piece);) {
      if (piece.empty()) return true;
      if (!direction_.upload) RecordTransferProgress(piece.size());
    }
    return false;
  }

  void RecordTransferProgress(std::size_t bytes) {
    // Held while reporting too, so that reports come one at a time and in order.
    const std::lock_guard lock(mutex_);
    if (const std::optional<double> rate = rate_.RecordTransferProgress(bytes, clock_.Elapsed().count())) {
      record_.*direction_.rate = *rate;
      record_.progress = clock_.Progress();
      report_(record_);
    }
  }

  // Only the first message is kept: the later ones are its consequences.
  TransferOutcome Fail(std::wstring message) {
    const std::lock_guard lock(mutex_);
    if (first_error_.empty()) first_error_ = std::move(message);
    // Wakes the calling thread and the streams that pause before a retry.
    failed_.notify_all();
    return TransferOutcome::kFailed;
  }

  const BenchmarkReporter& report_;
  const SpeedTestPlan& plan_;
  const Direction& direction_;
  // Only read after construction, so the threads need no lock for it.
  const BenchmarkPhase clock_;
  std::vector<ConfirmedStream> confirmed_ = std::vector<ConfirmedStream>(direction_.streams);  // one for each thread

  std::mutex mutex_;  // guards all below while the streams run
  std::condition_variable_any failed_;
  std::wstring first_error_;
  TransferRate rate_;
  BenchmarkProgress record_;
};

}  // namespace

platform::HttpsEndpoint SpeedTestService() { return {L"" ZORV_SPEED_TEST_HOST}; }

void RunInternetBenchmark(const BenchmarkReporter& report, const std::stop_token& stop, const SpeedTestPlan& plan) {
  BenchmarkProgress record;
  for (const Direction& direction : kDirections) {
    // The phase's clock starts as the phase is made, so connecting counts towards its time.
    record = SpeedTestPhase(report, plan, direction, record).Run(stop);
    if (stop.stop_requested()) return;
    report(record);
    // done is set only by a failure here, since a phase that succeeds leaves it false.
    if (record.done) return;
  }
  report(BenchmarkSuccess(record.valueA, record.valueB));
}

}  // namespace zorv::host
