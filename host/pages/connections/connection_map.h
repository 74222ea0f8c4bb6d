// The globe beside the list of connections, with what is known of the selected one under it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "host/pages/connections/connection_inventory.h"
#include "host/render/paint_context.h"

namespace zorv::host {

inline constexpr COLORREF kConnectionAccent = RGB(39, 184, 193);

enum class InventoryState { kCollecting, kComplete, kPartial, kUnavailable };

// `selected` may be null.
void PaintConnectionsMap(const PaintContext& context, const RECT& bounds, const ConnectionRecord* selected,
                         InventoryState state, std::int64_t now_ns);
// The same in words, for assistive tools.
std::wstring DescribeConnectionsMap(const ConnectionRecord* selected, InventoryState state);

}  // namespace zorv::host
