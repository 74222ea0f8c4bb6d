/*
 * Makes changed CPU and Memory cells flash and then fade. UpdateChangeHighlights compares the
 * texts of each live row with the remembered ones and starts the flashes, and Strength works out
 * how much of a flash is left at a given tick. Both take ticks in milliseconds, which must come
 * from the same clock.
 */
#include "host/pages/processes/change_highlights.h"

#include <algorithm>
#include <utility>

#include "host/pages/processes/process_rows.h"
#include "host/shell/change_flash.h"

namespace zorv::host {
namespace {

constexpr double kFaintestFlash = 0.1;
constexpr double kDimmingPerChange = 0.1;
constexpr double kTicksPerSecond = 1000;

}  // namespace

double ChangeHighlights::WatchedCell::Strength(std::uint64_t now_tick) const {
  // The ticks are unsigned, so an earlier `now_tick` would wrap to a huge age.
  return now_tick < tick ? 0 : ExitedRowFade(intensity, static_cast<double>(now_tick - tick) / kTicksPerSecond);
}

void ChangeHighlights::WatchedCell::Flash(int changes_above, std::uint64_t now_tick) {
  // The first change gets 1.0, the fourth 0.7, and the tenth and later 0.1, plus what is left of
  // the cell's last flash. Strength needs the old `tick`, so that is replaced afterwards.
  intensity = std::min(1.0, std::max(1 - kDimmingPerChange * changes_above, kFaintestFlash) + Strength(now_tick));
  tick = now_tick;
}

void ChangeHighlights::UpdateChangeHighlights(std::span<const DisplayRow> rows, std::uint64_t sequence,
                                              std::uint64_t now_tick) {
  if (sequence_ == sequence) return;
  const bool is_first = !std::exchange(sequence_, sequence);
  const auto watch = [&](WatchedCell& cell, const std::optional<std::wstring>& text, int& changes) {
    if (cell.text == text) return;
    cell.text = text;
    // The first snapshot only fills in the texts; otherwise the whole list would flash at once.
    if (text && !is_first) cell.Flash(changes++, now_tick);
  };

  int cpu_changes = 0, memory_changes = 0;
  for (const DisplayRow& row : rows) {
    if (row.isSectionHeader || row.exited) continue;
    WatchedRow& watched = rows_[row.key];
    watched.seenInSequence = sequence;
    watch(watched.cpu, row.cpuText, cpu_changes);
    watch(watched.memory, row.memoryText, memory_changes);
  }
  std::erase_if(rows_, [sequence](const auto& row) { return row.second.seenInSequence != sequence; });
}

double ChangeHighlights::Strength(const DisplayRow& row, int column, std::uint64_t now_tick) const {
  if (column != process_column::kCpu && column != process_column::kMemory) return 0;
  const auto watched = rows_.find(row.key);
  if (watched == rows_.end()) return 0;
  return (column == process_column::kCpu ? watched->second.cpu : watched->second.memory).Strength(now_tick);
}

}  // namespace zorv::host
