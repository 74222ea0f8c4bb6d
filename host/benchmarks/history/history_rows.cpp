/*
 * Turns recorded runs into sorted rows, cell text and CSV. UniversalTime leads from a run's
 * seconds since 1970 to calendar time: FormatHistoryDate shifts its result to local time, while
 * FormatIsoTime keeps it in UTC for the CSV. BenchmarkHistoryOrder sorts a copy by the column and
 * direction that BenchmarkHistorySort holds, so the caller's runs stay as they are.
 */
#include "host/benchmarks/history/history_rows.h"

#include <windows.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <compare>

#include "host/benchmarks/history/history_file.h"
#include "host/render/text.h"

namespace zorv::host {
namespace {

constexpr wchar_t kDash[] = L"—";

// A FILETIME counts 100-nanosecond ticks from 1601, so 0 seconds becomes 116,444,736,000,000,000
// ticks, the start of 1970. The range check comes before the arithmetic: a negative time, or one
// past kLatestBenchmarkTime, gives nullopt.
std::optional<SYSTEMTIME> UniversalTime(std::int64_t recorded_at) {
  constexpr std::int64_t kSecondsFrom1601To1970 = 11'644'473'600;
  constexpr std::int64_t kTicksPerSecond = 10'000'000;
  if (recorded_at < 0 || recorded_at > kLatestBenchmarkTime) return std::nullopt;
  const auto file_time = std::bit_cast<FILETIME>((recorded_at + kSecondsFrom1601To1970) * kTicksPerSecond);
  SYSTEMTIME time{};
  return FileTimeToSystemTime(&file_time, &time) ? std::optional(time) : std::nullopt;
}

std::wstring FormatIsoTime(std::int64_t recorded_at) {
  const std::optional<SYSTEMTIME> time = UniversalTime(recorded_at);
  if (!time) return {};
  return WidePrintf(L"%04u-%02u-%02uT%02u:%02u:%02uZ", time->wYear, time->wMonth, time->wDay, time->wHour,
                    time->wMinute, time->wSecond);
}

// Doubles each quote and wraps the whole, so commas and line breaks in a note stay inside one
// field: say "hi" becomes "say ""hi""".
std::wstring QuoteCsvField(std::wstring_view text) {
  std::wstring quoted = L"\"";
  for (const wchar_t character : text) quoted.append(character == L'"' ? 2 : 1, character);
  return quoted + L'"';
}

// The history holds only finite results, so this is a total order.
std::partial_ordering CompareRuns(const BenchmarkRun& a, const BenchmarkRun& b, HistoryColumn column) {
  switch (column) {
    case HistoryColumn::kLeft:
      return a.left <=> b.left;
    case HistoryColumn::kRight:
      return a.right <=> b.right;
    case HistoryColumn::kNotes:
      // The call answers 1, 2 or 3 for less, equal or greater, and CSTR_EQUAL is 2, so comparing
      // with it yields the order. TRUE ignores case.
      return CompareStringOrdinal(a.note.c_str(), -1, b.note.c_str(), -1, TRUE) <=> CSTR_EQUAL;
    case HistoryColumn::kDate:
      break;
  }
  return a.recordedAt <=> b.recordedAt;
}

}  // namespace

void BenchmarkHistorySort::Choose(HistoryColumn clicked) {
  // Must run before column is overwritten, since it tells a second click on the same header from a
  // first. A newly chosen date column starts newest first, the others ascending.
  ascending = clicked == column ? !ascending : clicked != HistoryColumn::kDate;
  column = clicked;
}

std::vector<BenchmarkRun> BenchmarkHistoryOrder(std::span<const BenchmarkRun> runs, const BenchmarkHistorySort& sort) {
  std::vector<BenchmarkRun> ordered(runs.begin(), runs.end());
  std::ranges::sort(ordered, [&](const BenchmarkRun& a, const BenchmarkRun& b) {
    std::partial_ordering order = CompareRuns(a, b, sort.column);
    // The sort is not stable, so ties fall back to the id; otherwise equal runs could change
    // places between refills.
    if (std::is_eq(order)) order = a.id <=> b.id;
    return sort.ascending ? std::is_lt(order) : std::is_gt(order);
  });
  return ordered;
}

std::wstring FormatHistoryDate(std::int64_t recorded_at) {
  const std::optional<SYSTEMTIME> universal = UniversalTime(recorded_at);
  SYSTEMTIME local{};
  wchar_t date[80];
  wchar_t time[80];
  if (!universal || !SystemTimeToTzSpecificLocalTime(nullptr, &*universal, &local) ||
      !GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &local, nullptr, date, std::size(date), nullptr) ||
      !GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, TIME_NOSECONDS, &local, nullptr, time, std::size(time))) {
    return kDash;
  }
  return WidePrintf(L"%ls %ls", date, time);
}

std::wstring FormatHistoryValue(double value) {
  // One decimal below 100 and none from there on: 99.5 stays 99.5, 250.4 becomes 250.
  return std::isfinite(value) ? WidePrintf(L"%.*f", value >= 100 ? 0 : 1, value) : kDash;
}

std::wstring BenchmarkHistoryCsv(BenchmarkKind kind, std::span<const BenchmarkRun> runs) {
  const BenchmarkUnits& left = DescribeBenchmark(kind).left;
  const BenchmarkUnits& right = DescribeBenchmark(kind).right;
  std::wstring csv = WidePrintf(L"Date,%ls (%ls),%ls (%ls),Notes", left.label, left.unit, right.label, right.unit);
  // The line break precedes each row, so the text ends without one and no runs give the header
  // alone.
  for (const BenchmarkRun& run : runs) {
    csv += L"\r\n" + FormatIsoTime(run.recordedAt) + L',' + FormatHistoryValue(left.Shown(run.left)) + L',' +
           FormatHistoryValue(right.Shown(run.right)) + L',' + QuoteCsvField(run.note);
  }
  return csv;
}

}  // namespace zorv::host
