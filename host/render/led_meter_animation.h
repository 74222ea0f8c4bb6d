// The cells of an LED meter and their motion: the level glides to each new value, and cells that go dark fade out.
// Time is passed in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace zorv::host {

// Whole cells, centred along a meter. In pixels.
struct LedCellLayout {
  LedCellLayout(int length, int wanted_cell_size, int wanted_gap);

  int Start(int cell) const { return margin + cell * (cellSize + gap); }

  int count = 1, cellSize = 1, gap = 0, margin = 0;
};

// A page keeps one for each of its meters. A new one starts at its first value without gliding.
class LedMeterAnimation {
 public:
  // A missing value is an empty meter. Without `motion` the meter is at rest at once.
  void UpdateLedMeterAnimation(std::optional<double> percent, std::size_t cell_count, std::uint64_t now_ms,
                               bool motion);

  std::span<const double> Cells() const { return cells_; }  // intensities
  bool IsAnimating() const { return animating_; }

 private:
  void Advance(double seconds, std::size_t cell_count);

  double current_ = 0, target_ = 0;
  std::optional<std::uint64_t> last_tick_;
  std::vector<double> cells_;
  bool animating_ = false;
};

}  // namespace zorv::host
