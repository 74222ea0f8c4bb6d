// From the answers of the Terminal Services calls to the rows of the session inventory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <stop_token>
#include <vector>

#include "providers/windows/inventory/sessions.h"

namespace zorv::providers {

inline constexpr char kSessionsCancelledText[] = "WTS session enumeration cancelled";
inline constexpr std::size_t kLargestWtsAnswer = 1 << 20;

// The values of WTS_CONNECTSTATE_CLASS and WTS_INFO_CLASS.
enum class WtsState { kActive = 0, kDisconnected = 4 };
enum class WtsQuestion { kUserName = 5, kDomainName = 7, kSessionInfoEx = 25 };

struct WtsSession {
  std::uint32_t id = 0;
  WtsState state = WtsState::kActive;
};

struct WtsAnswer {
  std::uint32_t error = 0;
  std::vector<std::byte> bytes;  // empty for an answer over the limit
};

using WtsQuery = std::function<WtsAnswer(std::uint32_t session_id, WtsQuestion question)>;

InventoryReadResult<core::SessionSnapshot> ListSessions(std::span<const WtsSession> sessions, const WtsQuery& query,
                                                        const std::stop_token& stop);

// What WTSEnumerateSessionsW gave. Windows always has the session of its services, so a call that succeeds without a
// single session has failed as surely as one that returns FALSE.
struct WtsEnumeration {
  bool succeeded = false;
  std::uint32_t error = 0;  // the thread's last error, straight after the call
  std::vector<WtsSession> sessions;
};

InventoryReadResult<core::SessionSnapshot> ListEnumeratedSessions(const WtsEnumeration& enumeration,
                                                                  const WtsQuery& query, const std::stop_token& stop);

}  // namespace zorv::providers
