/*
 * Fetches detail lines for the selected table row on a worker thread. FollowSelection starts or
 * cancels the request, and the callback given to the poll collects the result and has the table
 * redraw its details.
 */
#include "host/shell/selection_details.h"

namespace zorv::host {

SelectionDetails::SelectionDetails(MessageRouter& messages, BackgroundPoll& poll, TableView& table, UINT message,
                                   std::function<Lines(const DisplayRow&)> read)
    : poll_(poll), table_(table), read_(std::move(read)), worker_(messages.Window(), message) {
  poll.Add(
      message, [this] { return worker_.IsAwaited(); },
      [this] {
        if (std::optional<Lines> lines = worker_.Take()) {
          lines_ = std::move(*lines);
          table_.InvalidateDetails();
        }
      });
}

void SelectionDetails::FollowSelection() {
  const DisplayRow* row = table_.SelectedRow();
  // std::exchange stores the new key and yields the old one, so a repeated call for the same row
  // stops here and keeps its lines.
  if (std::wstring key = row ? row->key : L""; std::exchange(key_, key) == key) return;
  lines_.clear();
  if (!row) return worker_.Cancel();
  worker_.Request([read = read_, selected = *row](const std::stop_token&) { return read(selected); });
  poll_.UpdateBusyAnimationTimer();
}

}  // namespace zorv::host
