/*
 * Builds the rows of a top list and tells how strongly each should flash. Update compares the new
 * ranks with those kept from the previous call, adds to what is left of earlier flashes, and then
 * keeps the new ranks for the next call. Intensity lets a flash fade with the time passed in, both
 * for drawing and within Update.
 */
#include "host/history/top_processes.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace zorv::host {
namespace {

constexpr int kFlashingRows = 10;
constexpr double kFlashMs = 1300;
constexpr double kStrengthPerRank = 0.25;
// When many rows move at once, each flashes less than the one above it.
constexpr double kCrowdingStep = 0.1;

std::optional<double> FigureOf(const ProcessAttributionRow& row, std::optional<AttributionSort> sort) {
  if (sort == AttributionSort::kMemory) return row.memoryBytes;
  return row.cpuPercent;
}

}  // namespace

AttributionRows LiveTopProcesses(const core::SystemSnapshot& snapshot, std::span<const std::size_t> attributable,
                                 ProcessExclusion exclusion, bool with_exited, std::size_t limit) {
  AttributionRows rows;
  // The caller's order decides who is in, so `attributable` must come busiest first.
  for (const std::size_t index : attributable.first(std::min(limit, attributable.size()))) {
    rows.push_back(MakeAttributionRow(snapshot.processes[index]));
  }
  if (!with_exited) return rows;

  for (const core::ExitedProcessSnapshot& exited : snapshot.exitedProcesses) {
    if (!exclusion.Excludes(exited.process.key.pid)) rows.push_back(MakeAttributionRow(exited.process, true));
  }
  std::ranges::stable_sort(rows, [](const auto& left, const auto& right) {
    return CompareAttributionRows(left, right, AttributionSort::kCpu);
  });
  // Exited processes compete with the live ones for the same places, hence the second cut after
  // sorting.
  rows.resize(std::min(limit, rows.size()));
  return rows;
}

void RankFlashes::Update(std::span<const ProcessAttributionRow> rows, std::uint64_t now_ms,
                         std::optional<AttributionSort> watched) {
  // Filled apart from `standings_`, which Surprise still reads for the previous ranks.
  std::unordered_map<core::ProcessKey, Standing> standings;
  int started = 0;
  for (int rank = 0; rank < kFlashingRows && rank < std::ssize(rows); ++rank) {
    const ProcessAttributionRow& row = rows[rank];
    if (row.exited) continue;
    const Standing& standing = standings[row.key] = {rank, FigureOf(row, watched)};
    const double surprise = Surprise(row.key, standing, watched.has_value());
    if (surprise == 0) continue;

    // A row that moved two ranks has a surprise of 0.5; as the third to flash it gets 0.5 * 0.8 =
    // 0.4.
    const double kick = surprise * std::max(kCrowdingStep, 1 - kCrowdingStep * started++);
    const double strength = std::min(1.0, Intensity(row.key, now_ms) + kick);
    flashes_[row.key] = {strength, now_ms};
  }
  standings_ = std::move(standings);
  std::erase_if(flashes_, [&](const auto& flash) { return Intensity(flash.first, now_ms) == 0; });
}

double RankFlashes::Intensity(const core::ProcessKey& process, std::uint64_t now_ms) const {
  const auto flash = flashes_.find(process);
  if (flash == flashes_.end()) return 0;
  // Halfway, after 650 ms, half the strength is left. `now_ms` must not lie before the flash, as
  // the difference is unsigned.
  return flash->second.strength * std::max(0.0, 1 - static_cast<double>(now_ms - flash->second.tick) / kFlashMs);
}

double RankFlashes::Surprise(const core::ProcessKey& process, const Standing& standing, bool watches_figure) const {
  const auto before = standings_.find(process);
  // Only the first ten were kept, so a process that climbs from below them counts as new, as does
  // every row on the first call.
  if (before == standings_.end() || (watches_figure && before->second.figure != standing.figure)) return 1;
  return std::min(1.0, kStrengthPerRank * std::abs(before->second.rank - standing.rank));
}

}  // namespace zorv::host
