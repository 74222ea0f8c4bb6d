/*
 * Carries out session actions and reads session details through the Windows terminal services
 * calls. WindowsSessionControl bundles the actions with the check that callers make first, which
 * asks Windows afresh and leaves the comparison to IsSameSignIn.
 */
#include "host/pages/users/session_control.h"

#include <windows.h>

#include <wtsapi32.h>

#include "host/render/translation.h"
#include "host/render/value_format.h"
#include "platform/owned.h"
#include "providers/windows/inventory/sessions.h"

namespace zorv::host {
namespace {

constexpr DWORD kMessageSeconds = 30;

// The lengths are in bytes without the terminator, so "Hello" counts as 10. The last argument
// tells Windows not to wait, so success does not mean that the user has answered, and the response
// is not used.
bool SendSessionMessage(std::uint32_t session_id, std::wstring text) {
  std::wstring title = L"Message from Ruru Zezidov ZORV";
  const auto bytes = [](const std::wstring& of) { return static_cast<DWORD>(of.size() * sizeof(wchar_t)); };
  DWORD response = 0;
  return WTSSendMessageW(WTS_CURRENT_SERVER_HANDLE, session_id, title.data(), bytes(title), text.data(), bytes(text),
                         MB_ICONINFORMATION, kMessageSeconds, &response, FALSE);
}

// Windows allocates the buffer, and WTSFreeMemory has to release it. The size comes in bytes: 16
// bytes allow at most 8 characters, and the search for the terminator stops there. A failed query
// and an empty text both give a dash.
std::wstring SessionText(std::uint32_t session_id, WTS_INFO_CLASS which) {
  platform::Owned<wchar_t*, WTSFreeMemory> text;
  DWORD bytes = 0;
  const bool read =
      WTSQuerySessionInformationW(WTS_CURRENT_SERVER_HANDLE, session_id, which, text.Put(), &bytes) && text;
  const std::size_t length = read ? wcsnlen(text.Get(), bytes / sizeof(wchar_t)) : 0;
  return length == 0 ? kDash : std::wstring(text.Get(), length);
}

}  // namespace

SessionControl WindowsSessionControl() {
  const auto is_signed_in = [](const SessionRowRef& session) {
    return IsSameSignIn(session, providers::ReadWtsSession(session.sessionId));
  };
  // FALSE as the last argument returns without waiting for the session to end, so true means only
  // that Windows accepted the request.
  return {is_signed_in,
          [](std::uint32_t id) { return WTSDisconnectSession(WTS_CURRENT_SERVER_HANDLE, id, FALSE) != FALSE; },
          [](std::uint32_t id) { return WTSLogoffSession(WTS_CURRENT_SERVER_HANDLE, id, FALSE) != FALSE; },
          SendSessionMessage};
}

bool IsSameSignIn(const SessionRowRef& seen, const std::optional<core::SessionSnapshot>& now) {
  if (!now || now->userName != seen.account) return false;
  // Where Windows gave no logon time, the program numbered the sign-in itself.
  const bool numbered = (seen.logonTime & core::kLogonInstanceBit) != 0;
  // A number of our own is unknown to Windows, which must then still report no time, that is 0.
  // Otherwise the two times must be equal.
  return now->logonTime == (numbered ? 0 : seen.logonTime);
}

// Also false when Windows cannot tell our own session.
bool IsOwnSession(std::uint32_t session_id) {
  DWORD own = 0;
  return ProcessIdToSessionId(GetCurrentProcessId(), &own) && own == session_id;
}

std::vector<DetailLine> ReadSessionDetails(std::uint32_t session_id) {
  return {{N_(L"Session"), FormatCount(session_id)},
          {N_(L"Station"), SessionText(session_id, WTSWinStationName)},
          {N_(L"Client"), SessionText(session_id, WTSClientName)}};
}

}  // namespace zorv::host
