/*
 * Turns the raw bytes of a socket table into rows, and sorts addresses by how far they reach. A
 * table is a 32-bit row count followed by rows of one size, with field offsets that depend on the
 * protocol. ParseSocketTable checks once that the claimed rows fit into the bytes, and the
 * unchecked field reads after it rely on that.
 */
#include "host/pages/connections/socket_table.h"

#include <algorithm>
#include <span>

namespace zorv::host {
namespace {

// Offsets within a row. An IPv6 address is followed by its scope id, and either kind by its port.
struct RowLayout {
  // remote and state stay empty for the two UDP layouts, whose rows carry neither.
  std::size_t size, pid, local;
  std::optional<std::size_t> remote, state;
};

// By SocketProtocol.
constexpr RowLayout kLayouts[] = {{.size = 24, .pid = 20, .local = 4, .remote = 12, .state = 0},
                                  {.size = 56, .pid = 52, .local = 0, .remote = 24, .state = 48},
                                  {.size = 12, .pid = 8, .local = 0},
                                  {.size = 28, .pid = 24, .local = 0}};

// The field must reach to the end of the port: 22 bytes for IPv6, 6 for IPv4. Ports arrive in
// network order, so port 80, the bytes 00 50, is read as 0x5000 on a little-endian machine and
// swapped to 0x0050.
SocketAddress ReadAddress(core::ByteSpan field, bool ipv6) {
  SocketAddress address = {.ipv6 = ipv6};
  std::memcpy(address.bytes.data(), field.data(), ipv6 ? 16 : 4);
  if (ipv6) address.scopeId = *core::ReadAt<std::uint32_t>(field, 16);
  address.port = __builtin_bswap16(*core::ReadAt<std::uint16_t>(field, ipv6 ? 20 : 4));
  return address;
}

bool AllZero(std::span<const std::uint8_t> bytes) {
  return std::ranges::all_of(bytes, [](std::uint8_t byte) { return byte == 0; });
}

AddressScope ClassifyIpv4(std::span<const std::uint8_t> bytes) {
  if (AllZero(bytes)) return AddressScope::kUnspecified;
  const int a = bytes[0], b = bytes[1];
  if (a == 127) return AddressScope::kLoopback;
  const bool is_private = a == 10 || (a == 172 && b >= 16 && b <= 31) || (a == 192 && b == 168);
  const bool is_carrier = a == 100 && b >= 64 && b <= 127;
  const bool is_link_local = a == 169 && b == 254;
  const bool is_multicast = a >= 224 && a <= 239;
  return is_private || is_carrier || is_link_local || is_multicast ? AddressScope::kLocalNetwork
                                                                   : AddressScope::kInternet;
}

}  // namespace

std::optional<SocketTable> ParseSocketTable(SocketProtocol protocol, core::ByteSpan bytes) {
  const RowLayout& layout = kLayouts[static_cast<int>(protocol)];
  const std::optional<std::uint32_t> count = core::ReadAt<std::uint32_t>(bytes, 0);
  const std::optional<core::ByteSpan> rows =
      count ? core::SliceAt(bytes, sizeof(*count), *count * layout.size) : std::nullopt;
  if (!rows) return std::nullopt;

  const bool ipv6 = IsIpv6(protocol);
  // Excess rows are dropped, not refused: a count of 6000 whose rows all fit gives the first 5000
  // with truncated set.
  SocketTable table = {.truncated = *count > kMaximumRowsPerTable};
  for (std::size_t i = 0; i < std::min<std::size_t>(*count, kMaximumRowsPerTable); ++i) {
    const core::ByteSpan row = rows->subspan(i * layout.size, layout.size);
    table.rows.push_back(
        {.pid = *core::ReadAt<std::uint32_t>(row, layout.pid),
         .state = layout.state ? *core::ReadAt<std::uint32_t>(row, *layout.state) : 0,
         .local = ReadAddress(row.subspan(layout.local), ipv6),
         .remote = layout.remote ? ReadAddress(row.subspan(*layout.remote), ipv6) : SocketAddress{ipv6}});
  }
  return table;
}

AddressScope ClassifyAddressScope(const SocketAddress& address) {
  const std::span bytes = address.bytes;
  if (!address.ipv6) return ClassifyIpv4(bytes.first(4));
  // The addresses :: and ::1 differ only in the last byte.
  if (AllZero(bytes.first(15)) && bytes[15] <= 1)
    return bytes[15] == 0 ? AddressScope::kUnspecified : AddressScope::kLoopback;
  if (AllZero(bytes.first(10)) && bytes[10] == 0xFF && bytes[11] == 0xFF) return ClassifyIpv4(bytes.last(4));
  const bool is_unique_local = bytes[0] == 0xFC || bytes[0] == 0xFD;
  // The mask keeps the top two bits, which admits fe80 to febf.
  const bool is_link_local = bytes[0] == 0xFE && (bytes[1] & 0xC0) == 0x80;
  const bool is_multicast = bytes[0] == 0xFF;
  return is_unique_local || is_link_local || is_multicast ? AddressScope::kLocalNetwork : AddressScope::kInternet;
}

}  // namespace zorv::host
