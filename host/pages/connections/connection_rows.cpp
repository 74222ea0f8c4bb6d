#include "host/pages/connections/connection_rows.h"

#include <unordered_set>

#include "host/render/translation.h"

namespace zorv::host {
namespace {

bool Passes(const ConnectionRecord& record, ConnectionScopeFilter filter) {
  switch (filter) {
    case ConnectionScopeFilter::kConnected:
      return record.connected;
    case ConnectionScopeFilter::kListening:
      return record.listening;
    case ConnectionScopeFilter::kPublic:
      return record.publicListener;
    case ConnectionScopeFilter::kUdp:
      return record.datagram;
    default:
      return true;
  }
}

}  // namespace

std::span<const TableColumn> ConnectionColumns() {
  static const TableColumn columns[] = {
      {N_(L"Application"), 155},    {N_(L"Protocol"), 78},          {N_(L"State"), 104},
      {N_(L"Local endpoint"), 190}, {N_(L"Remote / service"), 220}, {N_(L"Exposure"), 115}};
  return columns;
}

ConnectionRows BuildConnectionRows(std::span<const ConnectionRecord> records, const SearchText& search,
                                   ConnectionScopeFilter filter) {
  ConnectionRows result;
  result.rows.reserve(records.size());
  std::unordered_set<core::ProcessKey> owners;
  for (const ConnectionRecord& record : records) {
    if (!search.Matches(record.processName)) continue;
    ++result.counts.connections;
    result.counts.listening += record.listening;
    result.counts.publicListeners += record.publicListener;
    owners.insert(record.ownerKey.value_or(core::ProcessKey{record.pid}));
    if (!Passes(record, filter)) continue;

    DisplayRow& row = result.rows.emplace_back();
    row.key = record.key;
    row.process = record.ownerKey;
    const auto texts = {&record.processName,   &record.protocol,   &record.state,
                        &record.localEndpoint, &record.remoteText, &record.exposure};
    row.cells.reserve(texts.size());
    for (const std::wstring* text : texts) row.cells.push_back(*text);
  }
  result.counts.processes = owners.size();
  return result;
}

}  // namespace zorv::host
