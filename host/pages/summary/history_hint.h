// The badge that follows the pointer over a graph for a moment, to say that it can be clicked. Time is passed in, as
// milliseconds. User-interface thread only.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>

#include "host/pages/summary/summary_palette.h"
#include "host/render/paint_context.h"

namespace zorv::host {

class HistoryHint {
 public:
  static constexpr unsigned kHoldMs = 3000;
  static constexpr unsigned kFadeMs = 350;

  // The pointer is over a graph. True when that has just brought the hint up.
  bool Hover(POINT point, std::uint64_t now_ms);
  // It stays away until the pointer has left the graphs.
  void Dismiss() { shown_at_.reset(); }
  void Leave() { *this = {}; }

  bool IsShown() const { return shown_at_.has_value(); }
  double Opacity(std::uint64_t now_ms) const;
  POINT Point() const { return point_; }

 private:
  bool hovering_ = false;
  std::optional<std::uint64_t> shown_at_;
  POINT point_{};
};

// Stays within the plot.
void PaintSummaryHistoryHint(const PaintContext& context, const SummaryPalette& palette, const RECT& plot,
                             POINT pointer, double opacity);

}  // namespace zorv::host
