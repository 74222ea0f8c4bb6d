// The text of benchmark-history.json. Usable from any thread.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorv::host {

inline constexpr std::size_t kLargestBenchmarkHistory = 2 * 1024 * 1024;  // bytes
inline constexpr std::size_t kMostBenchmarkRuns = 100;                    // of each kind
inline constexpr std::size_t kLongestBenchmarkNote = 1024;                // characters
inline constexpr std::int64_t kLatestBenchmarkTime = 253'402'300'799;     // the end of the year 9999

struct BenchmarkHistoryRecord {
  std::int64_t recordedAt = 0;  // seconds since 1970
  double left = 0;
  double right = 0;
  std::string note;

  bool operator==(const BenchmarkHistoryRecord&) const = default;
};

// By BenchmarkKind, each newest first.
using BenchmarkHistoryDocument = std::array<std::vector<BenchmarkHistoryRecord>, 4>;

// Nothing when the text is too long or no JSON object. Within one, what cannot be used is left out.
std::optional<BenchmarkHistoryDocument> ReadBenchmarkHistory(std::string_view text);
// The results must be finite.
std::string WriteBenchmarkHistory(const BenchmarkHistoryDocument& document);

}  // namespace zorv::host
