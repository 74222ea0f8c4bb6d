// Timing and reporting for benchmarks: each prints one line for each of its goals.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>

namespace zorv::bench {

// The quickest of several runs, which is the one least disturbed by the rest of the machine.
template <typename Work>
double BestMilliseconds(int runs, Work&& work) {
  double best = std::numeric_limits<double>::infinity();
  for (int run = 0; run < runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    work();
    best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

// Keeps the optimiser from dropping the work that made a value.
template <typename T>
void Keep(const T& value) {
  asm volatile("" : : "r"(&value) : "memory");
}

inline void Report(const char* name, double figure, const char* relation, double goal, const char* unit, bool met) {
  std::printf("%-64s %10.2f %-6s goal %s %-8g %s\n", name, figure, unit, relation, goal, met ? "met" : "missed");
  std::fflush(stdout);
}

inline void ReportAtMost(const char* name, double figure, double goal, const char* unit) {
  Report(name, figure, "<=", goal, unit, figure <= goal);
}

inline void ReportAtLeast(const char* name, double figure, double goal, const char* unit) {
  Report(name, figure, ">=", goal, unit, figure >= goal);
}

}  // namespace zorv::bench
