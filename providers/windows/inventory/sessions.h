// The sessions that have a user signed in. Read on the sampling thread.
#pragma once

#include <optional>
#include <stop_token>

#include "core/model/inventory_rows.h"
#include "providers/windows/inventory/inventory_read_result.h"

namespace zorv::providers {

// Leaves the members and their totals to the pass, and `logonTime` 0 where Windows gives none.
InventoryReadResult<core::SessionSnapshot> ReadWtsSessions(const std::stop_token& stop);

// The session that has this id now, with a user signed in, read afresh as the inventory reads it. Any thread.
std::optional<core::SessionSnapshot> ReadWtsSession(std::uint32_t session_id);

}  // namespace zorv::providers
