// The last gate before a snapshot is published. What it checks, every reader may rely on: rows are unique, links
// resolve within the snapshot, statuses agree with values, nothing comes from a later pass, and percentages lie
// within 0 to 100. Usable on any thread.
#pragma once

#include "core/model/system_snapshot.h"

namespace zorv::core {

bool IsSnapshotCoherent(const SystemSnapshot& snapshot);

}  // namespace zorv::core
