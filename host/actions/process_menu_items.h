// What the context menu of a process offers. User-interface thread only.
#pragma once

#include <cstdint>
#include <span>

#include "core/model/action.h"
#include "host/render/menu.h"
#include "host/render/translation.h"
#include "host/shell/process_links.h"

namespace zorv::host {

enum ProcessMenuId : int {
  IDM_END_TASK = 300,
  IDM_END_TREE = 301,
  IDM_EFFICIENCY_MODE = 302,
  IDM_MEMORY_DUMP = 303,
  IDM_GO_TO_DETAILS = 304,
  IDM_PROCESS_LOCATION = 305,
  IDM_SEARCH_PROCESS_ONLINE = 306,
  IDM_COPY_PROCESS_NAME = 308,
  IDM_WAIT_CHAIN = 309,
  IDM_PRIORITY_FIRST = 310,  // to 315, by kPriorityItems
  IDM_UAC_VIRTUALIZATION = 316,
  IDM_GO_TO_SERVICES = 317,
  IDM_SUSPEND = 368,
  IDM_RESUME = 369,
  IDM_FORCE_QUIT = 370,
  IDM_RESTART_EXPLORER = 372,
  IDM_INSPECT = 374,
  IDM_FORCE_QUIT_TREE = 375,
  IDM_BRING_TO_FRONT = 376,
  IDM_AFFINITY_ALL = 700,
  IDM_AFFINITY_FIRST = 701,
  IDM_AFFINITY_LAST = 764,
};

struct PriorityItem {
  const wchar_t* name;
  std::int32_t level;
};

inline constexpr PriorityItem kPriorityItems[] = {
    {N_(L"Realtime"), core::priority_level::kRealtime},        {N_(L"High"), core::priority_level::kHigh},
    {N_(L"Above normal"), core::priority_level::kAboveNormal}, {N_(L"Normal"), core::priority_level::kNormal},
    {N_(L"Below normal"), core::priority_level::kBelowNormal}, {N_(L"Low"), core::priority_level::kIdle},
};

// `keys` are never none, and items about one process are about the first. Without `view_items`, the short menu.
void BuildProcessContextMenu(MenuBuilder& menu, std::span<const core::ProcessKey> keys,
                             const IProcessViewItems* view_items);
void BuildExitedProcessMenu(MenuBuilder& menu);

}  // namespace zorv::host
