/*
 * Reads the TCP and UDP socket tables from Windows and puts endpoints and ports into words.
 * ReadOwnerTable returns raw bytes for ParseSocketTable, to be called with the same protocol.
 * ServiceNameForPort tries the built-in list first and then a system lookup whose answers are
 * cached behind a mutex. Both the tables and the lookup start Winsock on first need.
 */
#include "host/pages/connections/windows_sockets.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <iphlpapi.h>

#include <bitset>
#include <mutex>
#include <string_view>
#include <unordered_map>

#include "host/render/value_format.h"
#include "platform/grow_buffer.h"

namespace zorv::host {
namespace {

// Several attempts, because a table can grow between the call that reports its size and the next
// one.
constexpr platform::GrowLimits kTableLimits = {.initial = 16 << 10, .maximum = 8 << 20, .attempts = 5};
constexpr std::size_t kMaximumCachedNames = 4096;
constexpr std::size_t kPortCount = 65'536;

// Bits, so that one entry can serve both transports: kTcp | kUdp is 3.
enum Transport { kTcp = 1, kUdp = 2 };

struct KnownPort {
  std::uint16_t port;
  int transports;
  const wchar_t* name;
};

constexpr KnownPort kKnownPorts[] = {
    {22, kTcp, L"SSH"},
    {25, kTcp, L"SMTP"},
    {53, kTcp | kUdp, L"DNS"},
    {67, kUdp, L"DHCP"},
    {68, kUdp, L"DHCP"},
    {80, kTcp, L"HTTP"},
    {110, kTcp, L"POP3"},
    {123, kUdp, L"NTP"},
    {143, kTcp, L"IMAP"},
    {443, kTcp | kUdp, L"HTTPS"},
    {445, kTcp, L"SMB"},
    {548, kTcp, L"AFP"},
    {631, kTcp | kUdp, L"IPP"},
    {993, kTcp, L"IMAPS"},
    {995, kTcp, L"POP3S"},
    {1900, kUdp, L"SSDP"},
    {3389, kTcp | kUdp, L"RDP"},
    {5353, kUdp, L"mDNS"},
    {5900, kTcp, L"Screen Sharing"},
};

bool EnsureWinsockStarted() {
  // A function-local static is initialized once even when threads arrive together. The outcome is
  // kept, so a failed start is not tried again, and cleanup runs only after a successful one.
  static const struct Winsock {
    ~Winsock() {
      if (started) WSACleanup();
    }
    WSADATA data;
    bool started = WSAStartup(MAKEWORD(2, 2), &data) == 0;
  } winsock{};
  return winsock.started;
}

// Each answer costs a read of the system's services file, so each port is asked about once.
std::wstring SystemServiceName(std::uint16_t port, bool datagram) {
  static std::mutex mutex;
  static std::bitset<2 * kPortCount> asked;
  static std::unordered_map<std::size_t, std::wstring> names;

  // UDP takes the upper half: port 53 is index 53 for TCP and 65589 for UDP.
  const std::size_t index = (datagram ? kPortCount : 0) + port;
  const std::scoped_lock lock(mutex);
  // A port is marked only once Winsock runs. One without a name stays marked but gets no entry, so
  // later calls return empty without asking again.
  if (!asked[index] && EnsureWinsockStarted()) {
    asked[index] = true;
    const servent* service = getservbyport(htons(port), datagram ? "udp" : "tcp");
    if (service && service->s_name && names.size() < kMaximumCachedNames) {
      for (const char c : std::string_view(service->s_name)) names[index] += static_cast<unsigned char>(c);
    }
  }
  const auto name = names.find(index);
  return name == names.end() ? L"" : name->second;
}

}  // namespace

std::vector<std::byte> ReadOwnerTable(SocketProtocol protocol) {
  if (!EnsureWinsockStarted()) return {};
  const ULONG family = IsIpv6(protocol) ? AF_INET6 : AF_INET;
  std::vector<std::byte> table;
  DWORD error = ERROR_INSUFFICIENT_BUFFER;
  DWORD size = 0;
  platform::GrowAndRetry(table, kTableLimits, [&](std::vector<std::byte>& buffer) {
    // size goes in as the buffer's length and comes back as the length needed, which sets the next
    // attempt. Errors other than a short buffer ask for no more room.
    size = static_cast<DWORD>(buffer.size());
    error = IsDatagram(protocol) ? GetExtendedUdpTable(buffer.data(), &size, FALSE, family, UDP_TABLE_OWNER_PID, 0)
                                 : GetExtendedTcpTable(buffer.data(), &size, FALSE, family, TCP_TABLE_OWNER_PID_ALL, 0);
    return error == ERROR_INSUFFICIENT_BUFFER ? platform::NeededSize(size) : std::nullopt;
  });
  // Trims the buffer to the reported size; a failed read leaves it empty.
  table.resize(error == NO_ERROR && size <= table.size() ? size : 0);
  return table;
}

std::wstring FormatEndpoint(const SocketAddress& address) {
  if (address.port == 0 && address.scopeId == 0 && address.bytes == SocketAddress().bytes) return kDash;
  wchar_t buffer[INET6_ADDRSTRLEN];
  auto bytes = address.bytes;
  std::wstring text =
      InetNtopW(address.ipv6 ? AF_INET6 : AF_INET, bytes.data(), buffer, std::size(buffer)) ? buffer : L"?";
  if (address.scopeId != 0) text += L'%' + FormatCount(address.scopeId);
  return (address.ipv6 ? L'[' + text + L"]:" : text + L':') + FormatCount(address.port);
}

std::wstring ServiceNameForPort(std::uint16_t port, bool datagram) {
  for (const KnownPort& known : kKnownPorts) {
    if (known.port == port && (known.transports & (datagram ? kUdp : kTcp))) return known.name;
  }
  return port == 0 ? L"" : SystemServiceName(port, datagram);
}

}  // namespace zorv::host
