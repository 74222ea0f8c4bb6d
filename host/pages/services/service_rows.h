// The rows of the Services page, and the one start or stop that they may show as under way.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/model/system_snapshot.h"
#include "host/render/text.h"
#include "host/shell/display_row.h"

namespace zorv::host {

struct PendingServiceAction {
  std::string name;
  core::ServiceState target;
  std::optional<std::int64_t> jobDoneNs;  // steady clock
};

const core::ServiceSnapshot* FindService(const core::SystemSnapshot& snapshot, const std::string& name);

// Also when the service has settled in some other state since the job: one may start and stop again unseen.
bool HasEnded(const PendingServiceAction& pending, const core::SystemSnapshot& snapshot);

// A service without a host process shows a dash for its id. Into the rows of `reused`, whose strings keep their room.
std::vector<DisplayRow> BuildServiceRows(std::span<const core::ServiceSnapshot> services, const SearchText& search,
                                         const std::optional<PendingServiceAction>& pending,
                                         std::vector<DisplayRow> reused = {});

}  // namespace zorv::host
