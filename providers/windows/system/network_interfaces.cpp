/*
 * Builds the list of network interfaces from the tables of Windows' IP Helper.
 * ReadNetworkInterfaces takes the interface table, gathers addresses by LUID, finds the interface
 * of the default route, and turns each entry into a row or skips it. The rows then lose the layers
 * beneath an addressed interface and are sorted and merged by identity. Only the interface table
 * can fail the whole read; without addresses, route or stack the result merely holds less detail
 * or more rows. A stop request is noticed at the start and before each entry, and discards the
 * rows gathered so far.
 */
#include "providers/windows/system/network_interfaces.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <iphlpapi.h>

#include <array>
#include <cwchar>
#include <span>
#include <unordered_map>

#include "platform/late_bound.h"
#include "platform/owned.h"
#include "platform/utf.h"
#include "providers/windows/system/guid_text.h"
#include "providers/windows/system/network_table.h"

namespace zorv::providers {
namespace {

// Bounds on the count a table claims for itself: 131,072 interfaces, and 2,097,152 rows for the
// address and stack tables. A table above its bound is rejected before any row is read.
constexpr ULONG kMaximumInterfaces = 0x20000;
constexpr ULONG kMaximumTableRows = 0x200000;
// Documentation addresses: only a default route leads to them, and nothing is sent there.
constexpr const wchar_t* kProbeIpv4 = L"192.0.2.1";
constexpr const wchar_t* kProbeIpv6 = L"2001:db8::1";

// The loops step through Windows' arrays by the size of these rows. With another layout every row
// after the first would be misread, so the build stops instead.
static_assert(sizeof(MIB_IF_ROW2) == 1352 && sizeof(MIB_UNICASTIPADDRESS_ROW) == 80);

// Windows allocates these tables and they must go back through FreeMibTable, also on the early
// returns.
template <typename Table>
using OwnedTable = platform::Owned<Table*, FreeMibTable>;

// The first of each family.
struct Addresses {
  std::string ipv4, ipv6;
};

// The buffer fits the longest text of either family with its terminator. A failed conversion gives
// empty text, which counts as having no address.
std::string AddressText(int family, const void* address) {
  std::array<char, INET6_ADDRSTRLEN> text{};
  return inet_ntop(family, address, text.data(), text.size()) ? text.data() : "";
}

// By interface LUID.
std::unordered_map<std::uint64_t, Addresses> ReadUnicastAddresses() {
  OwnedTable<MIB_UNICASTIPADDRESS_TABLE> table;
  if (GetUnicastIpAddressTable(AF_UNSPEC, table.Put()) != NO_ERROR || !table) return {};
  if (table->NumEntries > kMaximumTableRows) return {};

  std::unordered_map<std::uint64_t, Addresses> addresses;
  for (const MIB_UNICASTIPADDRESS_ROW& row : std::span(table->Table, table->NumEntries)) {
    Addresses& known = addresses[row.InterfaceLuid.Value];
    const SOCKADDR_INET& address = row.Address;
    if (address.si_family == AF_INET && known.ipv4.empty()) known.ipv4 = AddressText(AF_INET, &address.Ipv4.sin_addr);
    if (address.si_family == AF_INET6 && known.ipv6.empty()) {
      known.ipv6 = AddressText(AF_INET6, &address.Ipv6.sin6_addr);
    }
  }
  return addresses;
}

std::optional<std::uint64_t> BestRouteLuid(ADDRESS_FAMILY family, const wchar_t* address) {
  SOCKADDR_INET destination{}, source{};
  destination.si_family = family;
  // The address bytes lie at different offsets in the two families' structures, so the place to
  // parse into depends on the family.
  void* bytes = family == AF_INET ? static_cast<void*>(&destination.Ipv4.sin_addr) : &destination.Ipv6.sin6_addr;
  if (InetPtonW(family, address, bytes) != 1) return std::nullopt;
  MIB_IPFORWARD_ROW2 route{};
  // Only looks the destination up in the routing table. With no interface and no source address
  // given, Windows weighs all interfaces; without a route it fails and the result is empty.
  if (GetBestRoute2(nullptr, 0, nullptr, &destination, 0, &route, &source) != NO_ERROR) return std::nullopt;
  return route.InterfaceLuid.Value;
}

std::vector<InterfaceStackPair> ReadInterfaceStack() {
  static const auto kGetIfStackTable =
      platform::FindSystemExport<decltype(GetIfStackTable)>(L"iphlpapi.dll", "GetIfStackTable");
  OwnedTable<MIB_IFSTACK_TABLE> table;
  // An empty stack is harmless to the caller: DropLowerOnlyInterfaces then finds nothing beneath
  // any row and keeps them all.
  if (!kGetIfStackTable || kGetIfStackTable(table.Put()) != NO_ERROR || !table) return {};
  if (table->NumEntries > kMaximumTableRows) return {};

  std::vector<InterfaceStackPair> pairs;
  for (const MIB_IFSTACK_ROW& row : std::span(table->Table, table->NumEntries)) {
    pairs.push_back({row.HigherLayerInterfaceIndex, row.LowerLayerInterfaceIndex});
  }
  return pairs;
}

std::optional<NetworkInterfaceRow> BuildRow(const MIB_IF_ROW2& entry, const Addresses& addresses) {
  const InterfaceTraits traits{
      .type = entry.Type,
      .up = entry.OperStatus == IfOperStatusUp,
      .filter = entry.InterfaceAndOperStatusFlags.FilterInterface != 0,
      .hasAnyAddress = entry.PhysicalAddressLength != 0 || !addresses.ipv4.empty() || !addresses.ipv6.empty()};
  if (!IsReportedInterface(traits)) return std::nullopt;
  std::string identity = InterfaceIdentity(GuidText(entry.InterfaceGuid), entry.InterfaceLuid.Value);
  // The Wi-Fi lookup and the merge both go by identity, so an entry without one can't be used.
  if (identity.empty()) return std::nullopt;

  // A length beyond the array gives an empty MAC address instead of a read past its end.
  const bool address_fits = entry.PhysicalAddressLength <= std::size(entry.PhysicalAddress);
  // The alias is measured with wcsnlen because a name may fill its array without a terminator.
  return NetworkInterfaceRow{
      .identity = std::move(identity),
      .interfaceIndex = entry.InterfaceIndex,
      .receivedBytes = entry.InOctets,
      .sentBytes = entry.OutOctets,
      .linkSpeed = entry.TransmitLinkSpeed != ~ULONG64{0} ? entry.TransmitLinkSpeed : 0,  // all ones is "unknown"
      .name = platform::ToUtf8(std::wstring_view(entry.Alias, wcsnlen(entry.Alias, std::size(entry.Alias)))),
      .kind = NetworkInterfaceKindName(entry.Type),
      .macAddress = address_fits ? FormatPhysicalAddress({entry.PhysicalAddress, entry.PhysicalAddressLength}) : "",
      .ipv4Address = addresses.ipv4,
      .ipv6Address = addresses.ipv6};
}

NetworkInterfaceReadResult Cancelled() {
  return {.cancelled = true, .note = "Network interface enumeration cancelled"};
}

}  // namespace

NetworkInterfaceReadResult ReadNetworkInterfaces(const std::stop_token& stop, const WifiDetailsMap& wifi) {
  if (stop.stop_requested()) return Cancelled();
  OwnedTable<MIB_IF_TABLE2> table;
  if (const DWORD error = GetIfTable2(table.Put()); error != NO_ERROR || !table) {
    // Success without a table is reported as ERROR_INVALID_DATA, so that a failed result never
    // carries the error code 0.
    return {.error = error != NO_ERROR ? error : ERROR_INVALID_DATA, .note = "GetIfTable2 failed"};
  }
  if (table->NumEntries > kMaximumInterfaces) {
    return {.error = ERROR_INVALID_DATA, .note = "GetIfTable2 returned an unreasonable interface count"};
  }
  auto addresses = ReadUnicastAddresses();
  std::optional<std::uint64_t> primary = BestRouteLuid(AF_INET, kProbeIpv4);
  // IPv6 decides only when there is no IPv4 route, so at most one LUID is primary.
  if (!primary) primary = BestRouteLuid(AF_INET6, kProbeIpv6);

  NetworkInterfaceReadResult result{.succeeded = true, .note = "Network interface counters collected"};
  for (const MIB_IF_ROW2& entry : std::span(table->Table, table->NumEntries)) {
    if (stop.stop_requested()) return Cancelled();
    auto row = BuildRow(entry, addresses[entry.InterfaceLuid.Value]);
    if (!row) continue;
    // An empty primary equals no LUID, so without a default route no row is marked.
    row->isPrimary = primary == entry.InterfaceLuid.Value;
    AttachWifiDetails(*row, wifi);
    result.rows.push_back(std::move(*row));
  }
  // Must come before the merge: each row is judged by its own interface index, and merging keeps
  // only the index of the first.
  DropLowerOnlyInterfaces(result.rows, ReadInterfaceStack());
  SortAndMergeInterfaces(result.rows);
  return result;
}

}  // namespace zorv::providers
