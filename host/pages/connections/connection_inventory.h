// Every TCP and UDP endpoint of the machine, with the process that owns it. Collected on the page's worker.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <stop_token>
#include <string>
#include <vector>

#include "core/model/process_snapshot.h"
#include "host/pages/connections/socket_table.h"

namespace zorv::host {

// Its texts are ready to be shown.
struct ConnectionRecord {
  std::wstring key;
  std::wstring processName;
  std::uint32_t pid = 0;
  std::wstring ownerUser;
  std::wstring protocol, state, localEndpoint, remoteText, exposure;
  std::optional<core::ProcessKey> ownerKey;
  std::int64_t firstSeenNs = 0;
  bool listening = false;
  bool connected = false;
  bool datagram = false;
  bool publicListener = false;
};

struct ConnectionInventory {
  std::vector<ConnectionRecord> records;
  bool available = false;
  bool partial = true;
};

struct ConnectionSources {
  std::function<std::vector<std::byte>(SocketProtocol)> readTable;
  std::function<std::optional<std::uint64_t>(std::uint32_t pid)> readCreationTime;
};

ConnectionSources WindowsConnectionSources();

// One for each visit to the page. A table that cannot be read keeps its last rows for a while.
class ConnectionCollector {
 public:
  explicit ConnectionCollector(ConnectionSources sources) : sources_(std::move(sources)) {}

  ConnectionInventory CollectConnectionInventory(std::span<const core::ProcessSnapshot> processes, std::int64_t now_ns,
                                                 const std::stop_token& stop = {});

 private:
  struct ConnectionTableCache {
    std::vector<ConnectionRecord> records;
    std::int64_t readAtNs = 0;
    bool truncated = false;
  };

  std::optional<bool> ReadTables(std::span<const core::ProcessSnapshot> processes, std::int64_t now_ns,
                                 const std::stop_token& stop);
  ConnectionInventory JoinCaches(bool partial, std::int64_t now_ns);

  ConnectionSources sources_;
  std::array<std::optional<ConnectionTableCache>, 4> caches_;  // by SocketProtocol
};

}  // namespace zorv::host
