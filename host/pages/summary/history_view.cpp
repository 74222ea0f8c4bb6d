/*
 * Turns presses, pointer moves, releases and key steps into a HistorySelection that the page can
 * read. A press is only remembered; whether it was a click or a drag is decided by how far the
 * pointer has moved, once the view is open. Marks hold the exact time pointed at along with that
 * of the nearest history entry, if there is one.
 */
#include "host/pages/summary/history_view.h"

#include <cstdlib>

namespace zorv::host {
namespace {

constexpr int kShortestDragPixels = 2;

}  // namespace

void SummaryHistoryView::Press(const GraphMoment& moment, int x) { press_ = {moment, x}; }

void SummaryHistoryView::MovePointer(std::optional<GraphMoment> moment, int x) {
  if (moment && IsDrag(x)) return SelectRangeTo(moment->time);
  // A pinned selection does not follow the pointer.
  if (!selection_.open || selection_.pinned) return;
  if (moment) {
    selection_.graph = moment->graph;
    selection_.mark = MarkAt(moment->time);
  } else {
    // Off the graphs the view stays open, but without a mark.
    selection_.mark.reset();
  }
}

void SummaryHistoryView::Release(std::optional<GraphMoment> moment, int x) {
  if (press_ && moment) {
    if (IsDrag(x)) {
      SelectRangeTo(moment->time);
    } else {
      // Clicks go round: the first opens the view unpinned, the second pins it, the third lets it
      // follow the pointer again.
      selection_ = {.open = true,
                    .pinned = selection_.open && !selection_.pinned,
                    .graph = press_->moment.graph,
                    .mark = MarkAt(moment->time)};
    }
  }
  press_.reset();
}

bool SummaryHistoryView::Step(int direction, bool extend) {
  if (!selection_.pinned) return false;
  const std::optional<HistoryMark>& end = selection_.rangeEnd;
  // Extending goes on from the current end, so repeated steps lengthen the range. With entries at
  // 10, 20 and 30 and the mark on 20, one step forward puts the end on 30. A pinned selection
  // always has a mark.
  const HistoryMark& from = extend && end && end->entryTime ? *end : *selection_.mark;
  const std::optional<std::int64_t> next = history_.NeighbourEntryTime(from.entryTime.value_or(from.time), direction);
  if (!next) return false;

  // The old end may be the starting point itself, so it is cleared only after the next time is
  // known.
  selection_.rangeEnd.reset();
  (extend ? selection_.rangeEnd : selection_.mark) = HistoryMark{*next, next};
  return true;
}

void SummaryHistoryView::Close() {
  selection_ = {};
  press_.reset();
}

HistoryMark SummaryHistoryView::MarkAt(std::int64_t time) const {
  const ProcessAttributionEntry* entry = history_.FindNearestEntry(time);
  return {time, entry ? std::optional(entry->time) : std::nullopt};
}

// The click that opens the view is never a drag, however unsteady the hand.
bool SummaryHistoryView::IsDrag(int x) const {
  return press_ && selection_.open && std::abs(x - press_->x) >= kShortestDragPixels;
}

void SummaryHistoryView::SelectRangeTo(std::int64_t time) {
  // Needs a pending press, which IsDrag has checked. The mark stays where the press was, so after
  // a drag to the left it is the later end.
  selection_ = {.open = true,
                .pinned = true,
                .graph = press_->moment.graph,
                .mark = MarkAt(press_->moment.time),
                .rangeEnd = MarkAt(time)};
}

}  // namespace zorv::host
