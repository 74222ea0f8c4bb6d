// Choosing a past moment, or a stretch of time, on the Summary page's graphs. A click opens the view, which then
// follows the pointer; another pins it, a drag selects a range, and the arrow keys step. It knows of no window.
#pragma once

#include <cstdint>
#include <optional>

#include "host/history/attribution_history.h"

namespace zorv::host {

// Times are graph times, which are also those of the attribution history.
struct GraphMoment {
  std::int64_t time = 0;
  AttributionSort graph = AttributionSort::kCpu;
};

struct HistoryMark {
  std::int64_t time = 0;
  std::optional<std::int64_t> entryTime;  // of the nearest entry of the history, if one is near

  bool operator==(const HistoryMark&) const = default;
};

struct HistorySelection {
  bool open = false;
  bool pinned = false;
  AttributionSort graph = AttributionSort::kCpu;
  std::optional<HistoryMark> mark;  // without it, the page shows the present
  std::optional<HistoryMark> rangeEnd;

  bool operator==(const HistorySelection&) const = default;

  // Two ends that fall on one entry are a point.
  bool IsRange() const {
    return mark && rangeEnd && mark->entryTime && rangeEnd->entryTime && mark->entryTime != rangeEnd->entryTime;
  }
};

class SummaryHistoryView {
 public:
  explicit SummaryHistoryView(const ProcessAttributionHistory& history) : history_(history) {}

  const HistorySelection& Selection() const { return selection_; }
  bool IsPressed() const { return press_.has_value(); }

  // `moment` is what lies under the pointer, and `x` where that is.
  void Press(const GraphMoment& moment, int x);
  void MovePointer(std::optional<GraphMoment> moment, int x);
  void Release(std::optional<GraphMoment> moment, int x);
  void CancelPress() { press_.reset(); }

  // Moves the pinned time by one entry, or with `extend` the end of the range. False when it cannot move.
  bool Step(int direction, bool extend);
  void Close();

 private:
  struct PendingPress {
    GraphMoment moment;
    int x = 0;
  };

  HistoryMark MarkAt(std::int64_t time) const;
  bool IsDrag(int x) const;
  void SelectRangeTo(std::int64_t time);

  const ProcessAttributionHistory& history_;
  HistorySelection selection_;
  std::optional<PendingPress> press_;
};

}  // namespace zorv::host
