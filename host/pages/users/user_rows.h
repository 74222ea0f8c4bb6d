// The rows of the Users page: each session, and under it its processes.
#pragma once

#include <set>
#include <vector>

#include "core/model/system_snapshot.h"
#include "host/render/text.h"
#include "host/shell/display_row.h"

namespace zorv::host {

struct UsersView {
  std::set<SessionRowRef> collapsed;
  bool fullAccountNames = false;
  double cpuScaleFactor = 1;
};

// Only the very same logon counts: Windows gives a session's number to the next user.
const core::SessionSnapshot* FindSession(const core::SystemSnapshot& snapshot, const SessionRowRef& session);

std::vector<DisplayRow> BuildUserRows(const core::SystemSnapshot& snapshot, const SearchText& search,
                                      const UsersView& view);

}  // namespace zorv::host
