// Remembers the CPU and Memory texts of the rows, so that a cell can flash when its text changes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>

#include "host/shell/display_row.h"

namespace zorv::host {

class ChangeHighlights {
 public:
  // Looks only once at each snapshot. In a wave of changes, the rows further down flash more faintly.
  void UpdateChangeHighlights(std::span<const DisplayRow> rows, std::uint64_t sequence, std::uint64_t now_tick);

  // From 0 to 1.
  double Strength(const DisplayRow& row, int column, std::uint64_t now_tick) const;

 private:
  struct WatchedCell {
    std::optional<std::wstring> text;
    double intensity = 0;
    std::uint64_t tick = 0;

    double Strength(std::uint64_t now_tick) const;
    void Flash(int changes_above, std::uint64_t now_tick);
  };
  struct WatchedRow {
    WatchedCell cpu, memory;
    std::uint64_t seenInSequence = 0;
  };

  std::unordered_map<std::wstring, WatchedRow> rows_;
  std::optional<std::uint64_t> sequence_;
};

}  // namespace zorv::host
