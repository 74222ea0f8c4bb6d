// What can be done to a user's session. None of the actions waits for its effect.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/shell/table_page.h"

namespace zorv::host {

// Each gives false when Windows refuses.
struct SessionControl {
  std::function<bool(std::uint32_t session_id)> disconnect;
  std::function<bool(std::uint32_t session_id)> signOff;
  std::function<bool(std::uint32_t session_id, std::wstring text)> sendMessage;
};

SessionControl WindowsSessionControl();
bool IsOwnSession(std::uint32_t session_id);

// May block.
std::vector<DetailLine> ReadSessionDetails(std::uint32_t session_id);

}  // namespace zorv::host
