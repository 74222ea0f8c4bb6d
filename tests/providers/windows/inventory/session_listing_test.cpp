#include "providers/windows/inventory/session_listing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

namespace zorv::providers {
namespace {

WtsAnswer Units(std::u16string_view units) {
  const auto bytes = std::as_bytes(std::span(units));
  return {.bytes = {bytes.begin(), bytes.end()}};
}
WtsAnswer Text(const std::u16string& text) { return Units(text + u'\0'); }

WtsAnswer LogonAt(std::int64_t time) {
  WtsAnswer answer = {.bytes = std::vector<std::byte>(232)};
  answer.bytes[0] = std::byte{1};
  std::memcpy(&answer.bytes[168], &time, sizeof(time));
  return answer;
}

struct Session {
  WtsSession session;
  WtsAnswer user, domain = Text(u""), information = {.error = 5};
};

auto List(const std::vector<Session>& sessions) {
  std::vector<WtsSession> listed;
  std::map<std::uint32_t, Session> by_id;
  for (const Session& entry : sessions) {
    listed.push_back(entry.session);
    by_id.emplace(entry.session.id, entry);
  }
  const auto query = [&](std::uint32_t id, WtsQuestion question) {
    const Session& entry = by_id.at(id);
    if (question == WtsQuestion::kUserName) return entry.user;
    return question == WtsQuestion::kDomainName ? entry.domain : entry.information;
  };
  return ListSessions(listed, query, {});
}

TEST(SessionListingTest, ListsOnlySessionsWithAUser) {
  const auto result = List({{{0}, Text(u"")},
                            {{1}, Text(u"ada"), Text(u"LAB"), LogonAt(1234)},
                            {{2, WtsState::kDisconnected}, Text(u"bo"), Text(u""), LogonAt(-1)},
                            {{3, WtsState{1}}, Text(u"cy")}});
  using Row = std::tuple<std::uint32_t, std::string, std::string, std::uint64_t>;
  std::vector<Row> rows;
  for (const auto& row : result.rows) rows.emplace_back(row.sessionId, row.userName, row.stateText, row.logonTime);
  EXPECT_EQ(rows,
            (std::vector<Row>{{1, "LAB\\ada", "active", 1234}, {2, "bo", "disconnected", 0}, {3, "cy", "other", 0}}));
}

TEST(SessionListingTest, OneBadAnswerFailsTheWholeRead) {
  const struct {
    Session bad;
    int error;
    const char* ending;
  } cases[] = {
      {{{1}, Text(u"bo")}, 13, "duplicate session ID"},
      {{{2}, Text(u"\xD800")}, 1113, "could not be represented safely"},
      {{{2}, Units(u"bo")}, 13, "unterminated value"},
      {{{2}, {.bytes = std::vector<std::byte>(3)}}, 13, "invalid byte extent"},
      {{{2}, Text(u"bo"), {.error = 5}}, 5, "domain query failed: WTSQuerySessionInformationW string query failed"}};
  for (const auto& [bad, error, ending] : cases) {
    const auto result = List({{{1}, Text(u"ada")}, bad});
    EXPECT_TRUE(result.message.ends_with(ending)) << result.message;
    EXPECT_EQ(result.nativeError, error) << ending;
    EXPECT_TRUE(!result.refreshed && result.rows.empty()) << ending;
  }
}

TEST(SessionListingTest, AnEnumerationThatListsNoSessionHasFailed) {
  const auto query = [](std::uint32_t, WtsQuestion) { return Text(u"ada"); };
  for (const WtsEnumeration& enumeration : {WtsEnumeration{true, 0, {}}, WtsEnumeration{false, 1722, {{1}}}}) {
    const auto result = ListEnumeratedSessions(enumeration, query, {});
    EXPECT_TRUE(!result.refreshed && result.rows.empty());
    EXPECT_EQ(result.nativeError, enumeration.error);
    EXPECT_EQ(result.message, "WTSEnumerateSessionsW failed");
  }
  EXPECT_EQ(ListEnumeratedSessions({true, 0, {{1}}}, query, {}).rows.size(), 1u);
}

}  // namespace
}  // namespace zorv::providers
