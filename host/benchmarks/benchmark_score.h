// The score: six results against those of a reference machine, which scores 100.
#pragma once

#include <array>
#include <string>

namespace zorv::host {

// CPU single and multi in Mops/sec, GPU compute and graphics in Gop/sec, disk read and write in MB/sec.
using BenchmarkSextet = std::array<double, 6>;

inline constexpr BenchmarkSextet kBenchmarkScoreReference = {7093, 192504, 6483, 128171, 4884, 4470};

// A missing or senseless result gives 0.
BenchmarkSextet BenchmarkScoreRatios(const BenchmarkSextet& results);
// From 0 to 300: no single result can carry a machine.
int ComputeBenchmarkScore(const BenchmarkSextet& ratios);
// One ratio, in six characters.
std::string FormatBenchmarkScore(double ratio);

}  // namespace zorv::host
