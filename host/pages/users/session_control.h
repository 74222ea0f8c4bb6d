// What can be done to a user's session. None of the actions waits for its effect.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/model/inventory_rows.h"
#include "host/shell/table_page.h"

namespace zorv::host {

// Each gives false when Windows refuses. The actions go by the id alone, which Windows hands out again once a session
// has ended, so `isSignedIn` is asked right before each.
struct SessionControl {
  std::function<bool(const SessionRowRef& session)> isSignedIn;
  std::function<bool(std::uint32_t session_id)> disconnect;
  std::function<bool(std::uint32_t session_id)> signOff;
  std::function<bool(std::uint32_t session_id, std::wstring text)> sendMessage;
};

SessionControl WindowsSessionControl();
// Whether the session that has the row's id now, as Windows tells, is the sign-in that the row saw.
bool IsSameSignIn(const SessionRowRef& seen, const std::optional<core::SessionSnapshot>& now);
bool IsOwnSession(std::uint32_t session_id);

// May block.
std::vector<DetailLine> ReadSessionDetails(std::uint32_t session_id);

}  // namespace zorv::host
