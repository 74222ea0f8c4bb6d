// Recorded runs as the rows of a list and as CSV.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "host/benchmarks/history/benchmark_history.h"

namespace zorv::host {

enum class HistoryColumn { kDate = 0, kLeft = 1, kRight = 2, kNotes = 3 };
inline constexpr int kHistoryColumnCount = 4;

struct BenchmarkHistorySort {
  HistoryColumn column = HistoryColumn::kDate;
  bool ascending = false;

  // A click on a column's header.
  void Choose(HistoryColumn clicked);
};

std::vector<BenchmarkRun> BenchmarkHistoryOrder(std::span<const BenchmarkRun> runs, const BenchmarkHistorySort& sort);

// Local time, as the user's locale writes it.
std::wstring FormatHistoryDate(std::int64_t recorded_at);
std::wstring FormatHistoryValue(double value);

// Always in English, with times in UTC.
std::wstring BenchmarkHistoryCsv(BenchmarkKind kind, std::span<const BenchmarkRun> runs);

}  // namespace zorv::host
