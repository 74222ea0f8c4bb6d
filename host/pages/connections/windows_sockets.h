// What Windows says about sockets, addresses and ports. Usable from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/pages/connections/socket_table.h"

namespace zorv::host {

// Empty when the table cannot be read or is too large.
std::vector<std::byte> ReadOwnerTable(SocketProtocol protocol);

// "10.0.0.1:80" or "[fe80::1%12]:80"; a dash for no address and no port.
std::wstring FormatEndpoint(const SocketAddress& address);
// Empty when no name is known.
std::wstring ServiceNameForPort(std::uint16_t port, bool datagram);

}  // namespace zorv::host
