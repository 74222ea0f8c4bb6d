// The rows of the Summary page's process panel, with the flashes and fades that mark their coming and going. Time is
// passed in, as milliseconds. User-interface thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/history/top_processes.h"

namespace zorv::host {

enum class TopListMode { kLive, kHistoryPoint, kHistoryRange };

// What a list of processes is about.
struct TopListSubject {
  TopListMode mode = TopListMode::kLive;
  AttributionSort sort = AttributionSort::kCpu;
  std::optional<std::int64_t> time;
  std::size_t capacity = 0;  // rows
};

class TopProcessList {
 public:
  // In the history, a row that has dropped out lingers for a moment, marked as exited.
  void Show(const TopListSubject& subject, AttributionRows rows, std::uint64_t now_ms);
  void DropFadedRows(std::uint64_t now_ms);

  const AttributionRows& Rows() const { return shown_; }
  // Without those that linger.
  const AttributionRows& CurrentRows() const { return current_; }
  std::size_t Capacity() const { return subject_.capacity; }
  bool HasDepartedRows() const { return !departed_.empty(); }
  // For the banner, which knows only English.
  std::wstring Title() const;

  // Both run from 1 to 0. The second is nothing for a row that did not drop out.
  double FlashIntensity(const core::ProcessKey& process, std::uint64_t now_ms) const;
  std::optional<double> DepartureFade(const core::ProcessKey& process, std::uint64_t now_ms) const;

 private:
  struct DepartedRow {
    ProcessAttributionRow row;
    std::uint64_t tick = 0;
  };

  void NoteDepartures(const AttributionRows& rows, std::uint64_t now_ms);
  void MergeRows();
  void UpdateFlashes(const TopListSubject& before, std::uint64_t now_ms);

  TopListSubject subject_;
  AttributionRows current_, shown_;
  std::vector<DepartedRow> departed_;
  RankFlashes flashes_;
};

}  // namespace zorv::host
