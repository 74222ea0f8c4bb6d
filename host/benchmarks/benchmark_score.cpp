/*
 * Divides raw results by the reference machine's, then caps and averages the ratios into one
 * score, counting NaN, infinite and negative values as 0 throughout.
 */
#include "host/benchmarks/benchmark_score.h"

#include <algorithm>
#include <cmath>

#include "core/model/printf.h"

namespace zorv::host {
namespace {

constexpr double kLargestCountedRatio = 3;
constexpr std::size_t kRatioWidth = 6;

double PositiveOrZero(double value) { return std::isfinite(value) && value > 0 ? value : 0; }

}  // namespace

BenchmarkSextet BenchmarkScoreRatios(const BenchmarkSextet& results) {
  BenchmarkSextet ratios{};
  for (std::size_t i = 0; i < ratios.size(); ++i) ratios[i] = PositiveOrZero(results[i]) / kBenchmarkScoreReference[i];
  return ratios;
}

int ComputeBenchmarkScore(const BenchmarkSextet& ratios) {
  double sum = 0;
  // Ratios of 5, 1, 1, 1, 1 and 1 count as 3 + 5 = 8, which scores 133.
  for (const double ratio : ratios) sum += std::min(PositiveOrZero(ratio), kLargestCountedRatio);
  return static_cast<int>(std::lround(sum / static_cast<double>(ratios.size()) * 100));
}

std::string FormatBenchmarkScore(double ratio) {
  // Drops decimals until the text fits: 12.3456 needs seven characters, so it becomes 12.346.
  for (int decimals = 4; decimals >= 0; --decimals) {
    std::string text = core::Printf("%.*f", decimals, PositiveOrZero(ratio));
    if (text.size() <= kRatioWidth) return text;
  }
  return ">99999";
}

}  // namespace zorv::host
