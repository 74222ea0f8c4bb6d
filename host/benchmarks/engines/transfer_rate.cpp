/*
 * Turns byte counts and times into transfer rates and request sizes, without reading a clock or
 * doing any I/O. RecordTransferProgress must be given times in rising order; it keeps a sliding
 * window and gathers the rates that Result later ranks. ConfirmedUploadRate works from answered
 * requests instead and shares no state with it.
 */
#include "host/benchmarks/engines/transfer_rate.h"

#include <algorithm>

namespace zorv::host {
namespace {

constexpr double kWindow = 1.25;
constexpr double kShortestWindow = 0.05;
constexpr double kFirstRateAt = 0.08;
constexpr double kRatePeriod = 0.1;
constexpr double kWarmUp = 2;

constexpr double kLongestRequest = 2;
constexpr double kSmallestRequest = 64'000;

}  // namespace

std::optional<double> TransferRate::RecordTransferProgress(std::uint64_t bytes, double seconds) {
  total_ += bytes;
  // The sample just added is newer than the cutoff, so it ends the loop below and window_[1]
  // exists on every pass.
  window_.push_back({seconds, total_});
  // The window starts at or before its nominal start, so that a silence before a burst is counted too.
  while (window_[1].seconds <= seconds - kWindow) window_.pop_front();

  if (last_computed_ && seconds - *last_computed_ < kRatePeriod) return std::nullopt;
  last_computed_ = seconds;
  const Sample& start = window_.front();
  if (seconds - start.seconds <= kShortestWindow || seconds < kFirstRateAt) return std::nullopt;
  latest_ = static_cast<double>(total_ - start.total) / (seconds - start.seconds);
  if (seconds >= kWarmUp) rates_.push_back(latest_);
  return latest_;
}

double TransferRate::Result() const {
  if (rates_.empty()) return latest_;
  std::vector<double> sorted = rates_;
  std::ranges::sort(sorted);
  // Rounds nine tenths of the count up: 10 rates give rank 9, and 11 give rank 10.
  const std::size_t rank = (sorted.size() * 9 + 9) / 10;
  return sorted[rank - 1];
}

std::optional<double> ConfirmedUploadRate(std::span<const ConfirmedStream> streams) {
  if (streams.empty() || std::ranges::any_of(streams, &ConfirmedStream::empty)) return std::nullopt;
  double until = streams.front().back().answered;
  for (const ConfirmedStream& stream : streams) until = std::min(until, stream.back().answered);
  // A short phase skips only its first half: if until is 3, counting starts at 1.5.
  const double from = std::min(kWarmUp, until / 2);

  double arrived = 0;
  for (const ConfirmedStream& stream : streams) {
    for (const auto& [started, answered, bytes] : stream) {
      const double overlap = std::min(answered, until) - std::max(started, from);
      // Bytes count by the share of their time inside the range: 1000 bytes from 1 to 3 add 500
      // when from is 2.
      if (overlap > 0) arrived += bytes * overlap / (answered - started);
    }
  }
  return arrived / (until - from);
}

std::uint32_t NextRequestSize(std::uint32_t previous, double stream_rate, double seconds_left, std::uint32_t largest) {
  // With 1 second left at 1,000,000 bytes a second the budget is 800,000. The floor applies
  // however little time is left.
  const double budget = std::max(std::min(0.8 * seconds_left, kLongestRequest) * stream_rate, kSmallestRequest);
  const double growth = std::max(2 * stream_rate, 4.0 * previous);
  return static_cast<std::uint32_t>(std::min({budget, growth, static_cast<double>(largest)}));
}

}  // namespace zorv::host
