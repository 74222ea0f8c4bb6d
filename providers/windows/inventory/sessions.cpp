/*
 * Makes the Terminal Services calls and copies their answers into plain structures, from which the
 * session listing builds rows. The full read enumerates the sessions first, while the read of one
 * session starts from its ID; both then take the same path through ListSessions, with QuerySession
 * to answer its questions. Windows allocates the answers, and their owners free them after the
 * copy.
 */
#include "providers/windows/inventory/sessions.h"

#include <windows.h>

#include <wtsapi32.h>

#include "platform/owned.h"
#include "providers/windows/inventory/session_listing.h"

namespace zorv::providers {
namespace {

// The code below casts between these enums and Windows' own, so their numbers must match.
static_assert(static_cast<int>(WtsState::kDisconnected) == WTSDisconnected &&
              static_cast<int>(WtsQuestion::kUserName) == WTSUserName &&
              static_cast<int>(WtsQuestion::kDomainName) == WTSDomainName);

template <typename Pointer>
using OwnedWtsMemory = platform::Owned<Pointer, WTSFreeMemory>;

WtsAnswer QuerySession(std::uint32_t session_id, WtsQuestion question) {
  OwnedWtsMemory<wchar_t*> buffer;
  DWORD size = 0;
  // The call may succeed and still give no buffer. With the last error cleared, that case is
  // reported as ERROR_INVALID_DATA and not under an error left from an earlier call.
  SetLastError(ERROR_SUCCESS);
  if (!WTSQuerySessionInformationW(WTS_CURRENT_SERVER_HANDLE, session_id, static_cast<WTS_INFO_CLASS>(question),
                                   buffer.Put(), &size) ||
      !buffer) {
    const DWORD error = GetLastError();
    return {.error = error != ERROR_SUCCESS ? error : static_cast<DWORD>(ERROR_INVALID_DATA)};
  }
  // No error is set: the text decoder rejects the empty bytes, and the logon time becomes 0.
  if (size > kLargestWtsAnswer) return {};
  const auto* bytes = reinterpret_cast<const std::byte*>(buffer.Get());
  return {.bytes = {bytes, bytes + size}};
}

}  // namespace

InventoryReadResult<core::SessionSnapshot> ReadWtsSessions(const std::stop_token& stop) {
  using Result = InventoryReadResult<core::SessionSnapshot>;
  if (stop.stop_requested()) return Result::Cancelled(kSessionsCancelledText);
  OwnedWtsMemory<WTS_SESSION_INFOW*> list;
  DWORD count = 0;
  WtsEnumeration enumeration{.succeeded =
                                 WTSEnumerateSessionsW(WTS_CURRENT_SERVER_HANDLE, 0, 1, list.Put(), &count) != 0};
  enumeration.error = GetLastError();
  if (list) {
    for (const WTS_SESSION_INFOW& session : std::span(list.Get(), count)) {
      // The cast keeps states that WtsState does not name, and the listing words them as "other".
      enumeration.sessions.push_back({session.SessionId, static_cast<WtsState>(session.State)});
    }
  }
  return ListEnumeratedSessions(enumeration, QuerySession, stop);
}

std::optional<core::SessionSnapshot> ReadWtsSession(std::uint32_t session_id) {
  const WtsSession session{session_id};
  // The empty stop token never asks for a stop, so this read cannot be cancelled.
  InventoryReadResult<core::SessionSnapshot> read = ListSessions(std::span(&session, 1), QuerySession, {});
  // A session without a user name gives no row, and so nothing here.
  if (read.rows.empty()) return std::nullopt;
  return std::move(read.rows.front());
}

}  // namespace zorv::providers
