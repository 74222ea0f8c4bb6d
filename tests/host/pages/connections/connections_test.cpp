/*
 * Feeds socket tables built in memory to the connection collector and checks the records, rows and
 * counters that come out, then runs the real program against a real listener. The fixture holds
 * four tables and a list of processes; Collect reads them at a time the test chooses, and
 * BuildConnectionRows turns the records into rows. The collector remembers earlier reads, so in
 * the tests of failure the order and the times of the Collect calls are part of the case.
 */
#include <winsock2.h>
#include <ws2tcpip.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <iphlpapi.h>

#include "core/model/clock.h"
#include "host/pages/connections/connection_rows.h"
#include "host/shell/control_ids.h"
#include "tests/support/program/program_profile.h"
#include "tests/support/program/running_program.h"
#include "tests/support/shell/reused_rows.h"

namespace zorv::host {
namespace {

using testing::ElementsAre;
using testing::UnorderedElementsAre;

// Laid out by the system's own declarations, so that a wrong offset in the reader shows.
template <typename Row>
std::vector<std::byte> TableOf(const std::vector<Row>& rows) {
  // The system's tables start with a DWORD count and the rows follow it directly, with no padding,
  // as these row types need no more than DWORD alignment.
  const auto count = static_cast<DWORD>(rows.size());
  std::vector<std::byte> bytes(sizeof(count) + rows.size() * sizeof(Row));
  std::memcpy(bytes.data(), &count, sizeof(count));
  std::memcpy(bytes.data() + sizeof(count), rows.data(), rows.size() * sizeof(Row));
  return bytes;
}

// inet_addr gives the address in network byte order, which is how the tables hold it; htons does
// the same for the ports below.
DWORD Ipv4(const char* text) { return inet_addr(text); }

class ConnectionsTest : public testing::Test {
 protected:
  // The tables are indexed by SocketProtocol: TCP4, TCP6, UDP4, UDP6. They hold 3 + 1 + 3 + 1 = 8
  // rows, the number the tests count from.
  ConnectionsTest() {
    tables_[0] = TableOf<MIB_TCPROW_OWNER_PID>({
        {MIB_TCP_STATE_LISTEN, 0, htons(22), 0, 0, 10},
        {MIB_TCP_STATE_LISTEN, Ipv4("127.0.0.1"), htons(47'001), 0, 0, 20},
        {MIB_TCP_STATE_ESTAB, Ipv4("10.0.0.2"), htons(50'000), Ipv4("172.32.0.1"), htons(443), 30},
    });
    tables_[1] = TableOf<MIB_TCP6ROW_OWNER_PID>({{.ucLocalAddr = {0xFE, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
                                                  .dwLocalScopeId = 12,
                                                  .dwLocalPort = htons(80),
                                                  .dwState = MIB_TCP_STATE_LISTEN,
                                                  .dwOwningPid = 10}});
    // Three sockets alike in every field, whose records must still get different keys.
    tables_[2] = TableOf<MIB_UDPROW_OWNER_PID>({{0, htons(53), 10}, {0, htons(53), 10}, {0, htons(53), 10}});
    // Address and port are zero here, and the row shows a dash for both the endpoint and the
    // service.
    tables_[3] = TableOf<MIB_UDP6ROW_OWNER_PID>({{.dwOwningPid = 10}});
  }

  // The caller supplies the clock, so a test can pass thirty seconds without waiting.
  ConnectionInventory Collect(int seconds) {
    return collector_.CollectConnectionInventory(processes_, seconds * core::kNsPerSecond);
  }

  // Process 20 has ended and left its id to another, and 30 cannot be opened.
  std::vector<core::ProcessSnapshot> processes_ = {{.key = {10, 7}, .name = "Server.exe"},
                                                   {.key = {20, 6}, .name = "gone.exe"},
                                                   {.key = {30, 7}, .name = "closed.exe"}};
  std::array<std::vector<std::byte>, 4> tables_;
  // The protocol whose table read throws, if one is set.
  std::optional<SocketProtocol> throwing_;
  // The callbacks look at the fixture when they are called, so a test changes the next Collect by
  // changing tables_ or throwing_. The second one gives a process's start time as it is now, 7.
  // That matches the key of process 10 but not that of 20, which has 6, and for 30 there is no
  // answer.
  ConnectionCollector collector_{
      {[this](SocketProtocol protocol) {
         if (protocol == throwing_) throw std::bad_alloc();
         return tables_[static_cast<int>(protocol)];
       },
       [](std::uint32_t pid) { return pid == 30 ? std::nullopt : std::optional<std::uint64_t>(7); }}};
};

TEST_F(ConnectionsTest, NamesOnlyOwnersThatAreStillTheSameProcess) {
  const ConnectionInventory inventory = Collect(1);
  // An owner that cannot be named does not make the inventory partial; its row shows the process
  // id instead.
  EXPECT_FALSE(inventory.partial);
  std::vector<std::wstring> lines;
  for (const DisplayRow& row : BuildConnectionRows(inventory.records, {}, ConnectionScopeFilter::kAll).rows) {
    lines.push_back(JoinTexts(row.cells, L"|"));
  }
  const wchar_t* const dns = L"Server.exe|UDP4|Datagram|0.0.0.0:53|DNS|All interfaces";
  EXPECT_THAT(lines, UnorderedElementsAre(L"Server.exe|TCP4|Listening|0.0.0.0:22|SSH|All interfaces",
                                          L"PID 20|TCP4|Listening|127.0.0.1:47001|47001|Loopback",
                                          L"PID 30|TCP4|Established|10.0.0.2:50000|172.32.0.1:443 (HTTPS)|Internet",
                                          L"Server.exe|TCP6|Listening|[fe80::1%12]:80|HTTP|Local network", dns, dns,
                                          dns, L"Server.exe|UDP6|Datagram|—|—|All interfaces"));
  // Records come in table order: three TCP4, one TCP6, then UDP4, so index 6 is the third of the
  // equal sockets. The number at the end keeps their keys apart.
  EXPECT_EQ(inventory.records[6].key, L"UDP4:process:10:7:0.0.0.0:53:DNS#3");
}

TEST_F(ConnectionsTest, CountersFollowTheSearchButNotTheFilter) {
  const ConnectionInventory inventory = Collect(1);
  const auto figures = [&](const wchar_t* search, ConnectionScopeFilter filter) {
    const auto [rows, counts] = BuildConnectionRows(inventory.records, SearchText(search), filter);
    return std::vector<std::uint64_t>{rows.size(), counts.connections, counts.listening, counts.publicListeners,
                                      counts.processes};
  };
  // The filter leaves one row, but the counters cover all 8 sockets. Listening counts the three
  // TCP listeners. The public ones are those open on all interfaces: port 22, the three DNS
  // sockets and the UDP6 one, which makes 5.
  EXPECT_THAT(figures(L"", ConnectionScopeFilter::kConnected), ElementsAre(1, 8, 3, 5, 3));
  // The search ignores case and does narrow the counters: Server.exe owns 6 sockets, 2 of them TCP
  // listeners.
  EXPECT_THAT(figures(L"SERVER", ConnectionScopeFilter::kPublic), ElementsAre(5, 6, 2, 5, 1));
  // The service name shown after a remote endpoint is not searched, so nothing matches although
  // one row shows HTTPS.
  EXPECT_THAT(figures(L"HTTPS", ConnectionScopeFilter::kAll), ElementsAre(0, 0, 0, 0, 0));
}

// The page builds each list into the rows of the one before last, which may hold more or fewer rows, and rows of
// another kind.
TEST_F(ConnectionsTest, RowsBuiltIntoAnEarlierListAreTheRowsBuiltAnew) {
  const ConnectionInventory inventory = Collect(1);
  const SearchText search(L"server");
  const auto fresh = BuildConnectionRows(inventory.records, search, ConnectionScopeFilter::kAll);
  ASSERT_EQ(fresh.rows.size(), 6u);
  // No rows, fewer, as many as the 6 being built, and more. Every field is compared, so text or
  // state left over from an earlier row would show.
  for (const std::size_t earlier : {0u, 2u, 6u, 20u}) {
    const auto built =
        BuildConnectionRows(inventory.records, search, ConnectionScopeFilter::kAll, tests::StaleRows(earlier));
    EXPECT_EQ(tests::AllRowFields(built.rows), tests::AllRowFields(fresh.rows)) << earlier << " rows before";
    EXPECT_EQ(built.counts.connections, fresh.counts.connections);
  }
}

TEST_F(ConnectionsTest, ATableThatFailsKeepsItsRowsForThirtySeconds) {
  Collect(1);
  // One byte short, the table no longer holds the rows its count promises, and the read is
  // rejected.
  tables_[0].pop_back();
  // At 31 s the rows last read at 1 s are exactly thirty seconds old and still kept, with the time
  // they were first seen.
  const ConnectionInventory kept = Collect(31);
  EXPECT_TRUE(kept.partial);
  ASSERT_EQ(kept.records.size(), 8u);
  EXPECT_EQ(kept.records.back().firstSeenNs, core::kNsPerSecond);
  // The age runs from the last good read, not from the last time the rows were shown, so a second
  // later the three TCP4 rows are gone and 8 - 3 = 5 remain.
  EXPECT_EQ(Collect(32).records.size(), 5u);

  tables_ = {};
  // No table can be read, and the last good reads are 68 seconds old or more, so there is nothing
  // left to show.
  EXPECT_FALSE(Collect(100).available);
}

TEST_F(ConnectionsTest, AReadThatThrowsShowsWhatTheTablesGaveBefore) {
  Collect(1);
  throwing_ = SocketProtocol::kUdp4;
  const ConnectionInventory kept = Collect(20);
  EXPECT_TRUE(kept.available);
  EXPECT_TRUE(kept.partial);
  EXPECT_EQ(kept.records.size(), 8u);

  throwing_ = SocketProtocol::kTcp4;
  // The TCP tables were read again at 20 s, before UDP4 threw, so their 3 + 1 rows are young
  // enough to keep. The UDP tables date from 1 s and are dropped.
  const ConnectionInventory late = Collect(40);
  EXPECT_TRUE(late.partial);
  EXPECT_EQ(late.records.size(), 4u);  // the tables read at 20 s
}

TEST_F(ConnectionsTest, AHugeTableIsCutAndSaysSo) {
  // A table is cut at 5000 rows; the 5 rows of the other three tables come on top.
  tables_[2] = TableOf(std::vector<MIB_UDPROW_OWNER_PID>(6000));
  const ConnectionInventory inventory = Collect(1);
  EXPECT_EQ(inventory.records.size(), 5005u);
  EXPECT_TRUE(inventory.partial);
}

TEST(AddressScope, KnowsTheEdgesOfEachRange) {
  using enum AddressScope;
  const std::pair<std::string, AddressScope> cases[] = {{"100.127.0.1", kLocalNetwork},
                                                        {"100.128.0.1", kInternet},
                                                        {"172.31.0.1", kLocalNetwork},
                                                        {"239.1.1.1", kLocalNetwork},
                                                        {"240.1.1.1", kInternet},
                                                        {"::1", kLoopback},
                                                        {"::2", kInternet},
                                                        {"::ffff:0.0.0.0", kUnspecified},
                                                        {"::ffff:10.0.0.1", kLocalNetwork},
                                                        {"febf::", kLocalNetwork},
                                                        {"fec0::", kInternet},
                                                        {"fd00::", kLocalNetwork}};
  for (const auto& [text, scope] : cases) {
    SocketAddress address = {.ipv6 = text.find(':') != text.npos};
    // Writes 4 or 16 bytes according to the family, and fails on a mistyped address before its
    // scope is compared.
    ASSERT_EQ(inet_pton(address.ipv6 ? AF_INET6 : AF_INET, text.c_str(), address.bytes.data()), 1);
    EXPECT_EQ(ClassifyAddressScope(address), scope) << text;
  }
}

TEST(ConnectionsProgram, ListsARealListenerUntilAFilterHidesIt) {
  WSADATA winsock;
  ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &winsock), 0);
  const platform::Owned<SOCKET, closesocket> listener(socket(AF_INET, SOCK_STREAM, 0));
  // The port stays 0, so the system picks a free one; getsockname then tells which, to find the
  // row by.
  sockaddr_in address = {.sin_family = AF_INET};
  address.sin_addr.s_addr = Ipv4("127.0.0.1");
  int size = sizeof(address);
  ASSERT_EQ(bind(listener.Get(), reinterpret_cast<sockaddr*>(&address), size), 0);
  ASSERT_EQ(listen(listener.Get(), 1), 0);
  getsockname(listener.Get(), reinterpret_cast<sockaddr*>(&address), &size);
  const std::wstring endpoint = L"127.0.0.1:" + std::to_wstring(ntohs(address.sin_port));

  // Declared before the program, so it is destroyed after the program has ended.
  const tests::ProgramProfile profile;
  const tests::RunningProgram program(L"--start-page=connections");
  ASSERT_TRUE(program.SelectTableRow(3, endpoint));
  const auto map_names_it = [&] {
    return tests::TextOf(program.Control(IDC_DETAILS_PANE)).find(L"Listening. Local " + endpoint) != std::wstring::npos;
  };
  EXPECT_TRUE(tests::WaitUntil(map_names_it));

  // The listener is TCP, so the UDP filter hides its row, and the details pane must stop
  // describing it too.
  tests::ClickButton(program.Window(), IDC_CONNECTION_FILTER_FIRST + static_cast<int>(ConnectionScopeFilter::kUdp));
  EXPECT_TRUE(tests::WaitUntil([&] { return !map_names_it(); }));
  EXPECT_EQ(program.Close(), 0u);
}

}  // namespace
}  // namespace zorv::host
