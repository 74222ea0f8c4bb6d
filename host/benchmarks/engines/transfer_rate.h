// The arithmetic of one phase of the speed test. Time is passed in, as seconds since the phase began.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <vector>

namespace zorv::host {

// Rates are in bytes a second, over a sliding window.
class TransferRate {
 public:
  // Gives the new rate when it is time for one.
  std::optional<double> RecordTransferProgress(std::uint64_t bytes, double seconds);

  std::uint64_t Total() const { return total_; }
  // The 90th percentile of the rates after the warm-up; without any, the latest rate.
  double Result() const;

 private:
  struct Sample {
    double seconds = 0;
    std::uint64_t total = 0;
  };

  std::uint64_t total_ = 0;
  std::deque<Sample> window_{Sample{}};
  std::optional<double> last_computed_;
  double latest_ = 0;
  std::vector<double> rates_;
};

// A request whose answer proved that the server has all of its bytes.
struct ConfirmedUpload {
  double started = 0;
  double answered = 0;
  std::uint32_t bytes = 0;
};

using ConfirmedStream = std::vector<ConfirmedUpload>;  // in order

// The rate after the warm-up, for as long as every stream has answers; nothing when one has none. A write only says
// that a buffer on this machine took the bytes, which a large buffer does in bursts far faster than the line.
std::optional<double> ConfirmedUploadRate(std::span<const ConfirmedStream> streams);

// What one stream should ask for next: enough to keep it busy, and little enough to finish in time.
std::uint32_t NextRequestSize(std::uint32_t previous, double stream_rate, double seconds_left, std::uint32_t largest);

}  // namespace zorv::host
