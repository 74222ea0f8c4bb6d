/*
 * Turns raw answers about Terminal Services sessions into inventory rows. A failed or empty
 * enumeration is rejected first; then each session is asked for its user name, its domain and its
 * logon time, in that order. A text that cannot be read or decoded fails the whole list, while an
 * unreadable logon time only becomes 0. The answers arrive through the query function, so nothing
 * here calls Windows itself.
 */
#include "providers/windows/inventory/session_listing.h"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <utility>

#include "platform/win32_errors.h"
#include "providers/windows/inventory/bounded_text.h"

namespace zorv::providers {
namespace {

using platform::kErrorInvalidData;
using Result = InventoryReadResult<core::SessionSnapshot>;

constexpr std::size_t kSessionLimit = 4096;
constexpr std::size_t kByteLimit = 8 << 20;
constexpr std::size_t kBytesPerRow = 912;
constexpr std::uint32_t kErrorNoUnicodeTranslation = 1113;

struct WtsStringResult {
  std::string text;
  std::uint32_t error = 0;
  std::string message;
};

WtsStringResult DecodeWtsString(const WtsAnswer& answer) {
  if (answer.error != 0) return {{}, answer.error, "WTSQuerySessionInformationW string query failed"};
  // An odd number of bytes cannot be whole UTF-16 units. An answer over kLargestWtsAnswer arrives
  // empty and without an error, and is caught here too. An empty text passes, as its terminator
  // alone takes two bytes.
  if (answer.bytes.empty() || answer.bytes.size() % sizeof(char16_t) != 0) {
    return {{}, kErrorInvalidData, "WTS string query returned an invalid byte extent"};
  }
  const std::optional<std::u16string> units = TerminatedUtf16(answer.bytes);
  if (!units) return {{}, kErrorInvalidData, "WTS string query returned an unterminated value"};
  std::optional<std::string> text = StrictUtf8(*units);
  if (!text) return {{}, kErrorNoUnicodeTranslation, "WTS string query could not be represented safely"};
  return {.text = std::move(*text)};
}

// From a WTSINFOEXW; 0 when it has none.
std::uint64_t DecodeLogonTime(const WtsAnswer& answer) {
  constexpr std::size_t kRecordBytes = 232, kLevelOffset = 0, kLogonTimeOffset = 168;
  // The offset of the logon time holds only for a level 1 record that is there in full. A failed
  // query needs no check of its own when it brings no bytes, as it is then too short.
  if (answer.bytes.size() < kRecordBytes || core::ReadAt<std::uint32_t>(answer.bytes, kLevelOffset) != 1U) return 0;
  // A negative time becomes 0 before the conversion to unsigned, which would turn -1 into a huge
  // number.
  return std::max<std::int64_t>(core::ReadAt<std::int64_t>(answer.bytes, kLogonTimeOffset).value_or(0), 0);
}

// The state is cast from Windows' own number, so it may have no enumerator here; such values read
// "other".
const char* StateWord(WtsState state) {
  if (state == WtsState::kActive) return "active";
  return state == WtsState::kDisconnected ? "disconnected" : "other";
}

}  // namespace

Result ListSessions(std::span<const WtsSession> sessions, const WtsQuery& query, const std::stop_token& stop) {
  if (sessions.size() > kSessionLimit) {
    return Result::Failed(kErrorInvalidData, "WTSEnumerateSessionsW returned an unreasonable count");
  }
  std::vector<core::SessionSnapshot> rows;
  std::unordered_set<std::uint32_t> seen;
  InventoryBudget budget{.byteLimit = kByteLimit};
  for (const WtsSession& session : sessions) {
    if (stop.stop_requested()) return Result::Cancelled(kSessionsCancelledText);
    // Checked before the user name, so a repeated ID fails the list even when nobody is logged on
    // to that session.
    if (!seen.insert(session.id).second) {
      return Result::Failed(kErrorInvalidData, "WTS session enumeration returned a duplicate session ID");
    }
    const WtsStringResult user = DecodeWtsString(query(session.id, WtsQuestion::kUserName));
    if (user.error != 0) return Result::Failed(user.error, "Required WTS username query failed: " + user.message);
    // A session without a user gets no row. Leaving before the domain query also means that its
    // domain cannot fail the list.
    if (user.text.empty()) continue;
    const WtsStringResult domain = DecodeWtsString(query(session.id, WtsQuestion::kDomainName));
    if (domain.error != 0) return Result::Failed(domain.error, "WTS domain query failed: " + domain.message);

    // User "ann" in domain "PC" becomes "PC\ann"; without a domain it stays "ann".
    const std::string account = domain.text.empty() ? user.text : domain.text + "\\" + user.text;
    const std::string state = StateWord(session.state);
    // The account counts twice because the row keeps it as user name and as display name. "PC\ann"
    // and "active" cost 912 + 2 * 6 + 6 = 930 bytes, charged before the row is added.
    if (!budget.TryChargeBytes(kBytesPerRow + 2 * account.size() + state.size())) {
      return Result::Failed(platform::kErrorMoreData, "WTS session inventory exceeded the retained-byte budget");
    }
    rows.push_back({.sessionId = session.id,
                    .logonTime = DecodeLogonTime(query(session.id, WtsQuestion::kSessionInfoEx)),
                    .userName = account,
                    .displayName = account,
                    .stateText = state});
  }
  // No rows is still a success here: no listed session had a user.
  return Result::Refreshed("WTS session inventory refreshed", std::move(rows));
}

Result ListEnumeratedSessions(const WtsEnumeration& enumeration, const WtsQuery& query, const std::stop_token& stop) {
  if (!enumeration.succeeded || enumeration.sessions.empty()) {
    return Result::Failed(enumeration.error, "WTSEnumerateSessionsW failed");
  }
  return ListSessions(enumeration.sessions, query, stop);
}

}  // namespace zorv::providers
