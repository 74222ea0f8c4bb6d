// Any bytes, read as each of the four socket tables.
#include <cstdint>
#include <span>

#include "host/pages/connections/socket_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zorv::host;
  using enum SocketProtocol;
  for (const SocketProtocol protocol : {kTcp4, kTcp6, kUdp4, kUdp6}) {
    const SocketTable table = ParseSocketTable(protocol, std::as_bytes(std::span(data, size))).value_or(SocketTable{});
    for (const SocketRow& row : table.rows) ClassifyAddressScope(row.local);
  }
  return 0;
}
