// The rows and counters of the Connections page.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "host/pages/connections/connection_inventory.h"
#include "host/render/text.h"
#include "host/shell/display_row.h"

namespace zorv::host {

enum class ConnectionScopeFilter { kAll = 0, kConnected, kListening, kPublic, kUdp, kLocalIpc };

// Of the records that match the search, whatever the filter.
struct ConnectionCounts {
  std::uint64_t connections = 0;
  std::uint64_t listening = 0;
  std::uint64_t publicListeners = 0;
  std::uint64_t processes = 0;
};

struct ConnectionRows {
  std::vector<DisplayRow> rows;
  ConnectionCounts counts;
};

std::span<const TableColumn> ConnectionColumns();
// Into the rows of `reused`, whose strings keep their room.
ConnectionRows BuildConnectionRows(std::span<const ConnectionRecord> records, const SearchText& search,
                                   ConnectionScopeFilter filter, std::vector<DisplayRow> reused = {});

}  // namespace zorv::host
