// Lines of the details pane that the snapshot does not hold. They are read for the selected row only, on a worker.
// User-interface thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/shell/background_poll.h"
#include "host/shell/latest_result.h"
#include "host/shell/table_view.h"

namespace zorv::host {

class SelectionDetails {
 public:
  using Lines = std::vector<DetailLine>;

  // `read` runs on the worker.
  SelectionDetails(MessageRouter& messages, BackgroundPoll& poll, TableView& table, UINT message,
                   std::function<Lines(const DisplayRow&)> read);

  // Call when the selection may have changed.
  void FollowSelection();
  // Empty until they have been read for this row.
  Lines Of(const DisplayRow& row) const { return row.key == key_ ? lines_ : Lines(); }

 private:
  BackgroundPoll& poll_;
  TableView& table_;
  std::function<Lines(const DisplayRow&)> read_;
  std::wstring key_;
  Lines lines_;
  LatestResult<Lines> worker_;
};

}  // namespace zorv::host
