// Reads the socket tables that Windows hands back, and tells how far an address reaches. Includes no Windows header.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/model/byte_reader.h"

namespace zorv::host {

enum class SocketProtocol { kTcp4 = 0, kTcp6 = 1, kUdp4 = 2, kUdp6 = 3 };

constexpr bool IsDatagram(SocketProtocol protocol) { return protocol >= SocketProtocol::kUdp4; }
constexpr bool IsIpv6(SocketProtocol protocol) {
  return protocol == SocketProtocol::kTcp6 || protocol == SocketProtocol::kUdp6;
}

struct SocketAddress {
  bool ipv6 = false;
  std::array<std::uint8_t, 16> bytes{};  // an IPv4 address takes the first four
  std::uint32_t scopeId = 0;
  std::uint16_t port = 0;  // in host order
};

struct SocketRow {
  std::uint32_t pid = 0;
  std::uint32_t state = 0;  // TCP only
  SocketAddress local, remote;
};

struct SocketTable {
  std::vector<SocketRow> rows;
  bool truncated = false;
};

inline constexpr std::size_t kMaximumRowsPerTable = 5000;

// Nothing when the table claims more rows than it holds.
std::optional<SocketTable> ParseSocketTable(SocketProtocol protocol, core::ByteSpan bytes);

enum class AddressScope { kUnspecified = 1, kLoopback = 2, kLocalNetwork = 3, kInternet = 4 };

AddressScope ClassifyAddressScope(const SocketAddress& address);

}  // namespace zorv::host
