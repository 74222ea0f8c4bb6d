#include "host/pages/connections/connection_inventory.h"

#include <algorithm>
#include <unordered_map>

#include "core/model/clock.h"
#include "host/pages/connections/windows_sockets.h"
#include "host/render/text.h"
#include "host/render/translation.h"
#include "host/render/value_format.h"
#include "host/shell/display_row.h"
#include "platform/process_identity.h"

namespace zorv::host {
namespace {

constexpr std::int64_t kCacheLifeNs = 30 * core::kNsPerSecond;
constexpr std::uint32_t kListeningState = 2;
constexpr std::uint32_t kEstablishedState = 5;

constexpr const wchar_t* kProtocolNames[] = {L"TCP4", L"TCP6", L"UDP4", L"UDP6"};

const wchar_t* TcpStateName(std::uint32_t state) {
  constexpr const wchar_t* kNames[] = {N_(L"Unknown"),      N_(L"Closed"),      N_(L"Listening"),  N_(L"SYN sent"),
                                       N_(L"SYN received"), N_(L"Established"), N_(L"FIN wait 1"), N_(L"FIN wait 2"),
                                       N_(L"Close wait"),   N_(L"Closing"),     N_(L"Last ACK"),   N_(L"Time wait"),
                                       N_(L"Delete TCB")};
  return kNames[state < std::size(kNames) ? state : 0];
}

const wchar_t* ExposureName(AddressScope scope, bool accepts) {
  switch (scope) {
    case AddressScope::kLoopback:
      return N_(L"Loopback");
    case AddressScope::kLocalNetwork:
      return N_(L"Local network");
    case AddressScope::kInternet:
      return N_(L"Internet");
    default:
      return accepts ? N_(L"All interfaces") : N_(L"Unspecified");
  }
}

// For a socket that waits for callers, the service that it offers; for any other, its peer.
std::wstring RemoteText(const SocketRow& row, bool accepts, bool datagram) {
  if (accepts) {
    const std::wstring name = ServiceNameForPort(row.local.port, datagram);
    return !name.empty() ? name : row.local.port != 0 ? FormatCount(row.local.port) : kDash;
  }
  const std::wstring name = ServiceNameForPort(row.remote.port, false);
  return FormatEndpoint(row.remote) + (name.empty() ? L"" : L" (" + name + L')');
}

// Names the owners of one pass's sockets, opening each process once.
class Owners {
 public:
  Owners(std::span<const core::ProcessSnapshot> processes, const ConnectionSources& sources) : sources_(sources) {
    for (const core::ProcessSnapshot& process : processes) processes_.try_emplace(process.key.pid, &process);
  }

  // A record with only its owner filled in, and that owner's part of the key.
  const ConnectionRecord& Of(std::uint32_t pid) {
    const auto [entry, is_new] = owners_.try_emplace(pid);
    if (is_new) entry->second = Resolve(pid);
    return entry->second;
  }

 private:
  ConnectionRecord Resolve(std::uint32_t pid) const {
    ConnectionRecord owner = {.key = L"pid:" + FormatCount(pid),
                              .processName = FormatPlaceholders(L"PID %1", {FormatCount(pid)}),
                              .pid = pid,
                              .ownerUser = kDash};
    const std::optional<std::uint64_t> creation_time = sources_.readCreationTime(pid);
    if (!creation_time) return owner;
    owner.ownerKey = {pid, *creation_time};
    owner.key = MakeProcessRowKey(*owner.ownerKey);

    // The snapshot is older than the table, and the id may have passed to another process since.
    const auto found = processes_.find(pid);
    if (found == processes_.end() || found->second->key != owner.ownerKey) return owner;
    owner.processName = Utf8ToWide(found->second->name);
    if (!found->second->userName.empty()) owner.ownerUser = Utf8ToWide(found->second->userName);
    return owner;
  }

  const ConnectionSources& sources_;
  std::unordered_map<std::uint32_t, const core::ProcessSnapshot*> processes_;
  std::unordered_map<std::uint32_t, ConnectionRecord> owners_;
};

ConnectionRecord MakeRecord(SocketProtocol protocol, const SocketRow& row, ConnectionRecord record) {
  record.datagram = IsDatagram(protocol);
  record.listening = row.state == kListeningState;
  record.connected = row.state == kEstablishedState;
  const bool accepts = record.listening || record.datagram;
  AddressScope scope = ClassifyAddressScope(row.remote);
  if (scope == AddressScope::kUnspecified) scope = ClassifyAddressScope(row.local);
  record.publicListener = accepts && (scope == AddressScope::kUnspecified || scope == AddressScope::kInternet);

  record.protocol = kProtocolNames[static_cast<int>(protocol)];
  record.state = TranslateText(record.datagram ? N_(L"Datagram") : TcpStateName(row.state));
  record.localEndpoint = FormatEndpoint(row.local);
  record.remoteText = RemoteText(row, accepts, record.datagram);
  record.exposure = TranslateText(ExposureName(scope, accepts));
  record.key = record.protocol + L':' + record.key + L':' + record.localEndpoint + L':' + record.remoteText;
  return record;
}

void SortAndNumberConnections(std::vector<ConnectionRecord>& records) {
  std::ranges::stable_sort(records, {}, &ConnectionRecord::key);
  for (std::size_t i = 1, first = 0; i < records.size(); ++i) {
    if (records[i].key != records[first].key)
      first = i;
    else
      records[i].key += L'#' + FormatCount(i - first + 1);
  }
}

void CarryFirstSeen(std::vector<ConnectionRecord>& records, std::span<const ConnectionRecord> earlier,
                    std::int64_t now_ns) {
  std::unordered_map<std::wstring_view, std::int64_t> first_seen;
  for (const ConnectionRecord& record : earlier) first_seen.emplace(record.key, record.firstSeenNs);
  for (ConnectionRecord& record : records) {
    const auto found = first_seen.find(record.key);
    record.firstSeenNs = found == first_seen.end() ? now_ns : found->second;
  }
}

}  // namespace

ConnectionSources WindowsConnectionSources() {
  return {ReadOwnerTable, [](std::uint32_t pid) -> std::optional<std::uint64_t> {
            const std::optional<core::ProcessKey> key = platform::ReadProcessIdentity(pid);
            return key ? std::optional(key->startTime) : std::nullopt;
          }};
}

ConnectionInventory ConnectionCollector::CollectConnectionInventory(std::span<const core::ProcessSnapshot> processes,
                                                                    std::int64_t now_ns, const std::stop_token& stop) {
  bool partial = true;
  try {
    const std::optional<bool> read = ReadTables(processes, now_ns, stop);
    if (!read) return {};
    partial = !*read;
  } catch (...) {
    // What the tables gave before is still worth showing, marked as for a table that could not be read.
  }
  return JoinCaches(partial, now_ns);
}

// True when every table was read whole; none when stopped.
std::optional<bool> ConnectionCollector::ReadTables(std::span<const core::ProcessSnapshot> processes,
                                                    std::int64_t now_ns, const std::stop_token& stop) {
  Owners owners(processes, sources_);
  bool complete = true;
  for (std::size_t index = 0; index < caches_.size(); ++index) {
    const auto protocol = static_cast<SocketProtocol>(index);
    const std::optional<SocketTable> table = ParseSocketTable(protocol, sources_.readTable(protocol));
    if (!table) {
      complete = false;
      continue;
    }
    std::vector<ConnectionRecord> records;
    for (const SocketRow& row : table->rows) {
      if (stop.stop_requested()) return std::nullopt;
      records.push_back(MakeRecord(protocol, row, owners.Of(row.pid)));
    }
    SortAndNumberConnections(records);
    std::optional<ConnectionTableCache>& cache = caches_[index];
    CarryFirstSeen(records, cache ? std::span(cache->records) : std::span<ConnectionRecord>(), now_ns);
    cache = {std::move(records), now_ns, table->truncated};
  }
  return complete;
}

ConnectionInventory ConnectionCollector::JoinCaches(bool partial, std::int64_t now_ns) {
  ConnectionInventory inventory = {.partial = partial};
  for (std::optional<ConnectionTableCache>& cache : caches_) {
    if (cache && now_ns - cache->readAtNs > kCacheLifeNs) cache.reset();
    if (!cache) continue;
    inventory.available = true;
    inventory.partial = inventory.partial || cache->truncated;
    inventory.records.insert(inventory.records.end(), cache->records.begin(), cache->records.end());
  }
  return inventory;
}

}  // namespace zorv::host
