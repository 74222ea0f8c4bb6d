#include "host/pages/connections/connection_rows.h"

#include <array>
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
                                   ConnectionScopeFilter filter, std::vector<DisplayRow> reused) {
  ConnectionRows result{.rows = std::move(reused)};
  result.rows.reserve(records.size());
  std::size_t count = 0;
  std::unordered_set<core::ProcessKey> owners;
  for (const ConnectionRecord& record : records) {
    if (!search.Matches(record.processName)) continue;
    ++result.counts.connections;
    result.counts.listening += record.listening;
    result.counts.publicListeners += record.publicListener;
    owners.insert(record.ownerKey.value_or(core::ProcessKey{record.pid}));
    if (!Passes(record, filter)) continue;

    // A row of an earlier list is made anew but keeps the room of its strings, which the texts are copied into.
    if (count == result.rows.size()) result.rows.emplace_back();
    DisplayRow& row = result.rows[count++];
    row = DisplayRow{.key = std::move(row.key), .cells = std::move(row.cells), .process = record.ownerKey};
    row.key = record.key;
    const std::array texts = {&record.processName,   &record.protocol,   &record.state,
                              &record.localEndpoint, &record.remoteText, &record.exposure};
    row.cells.resize(texts.size());
    for (std::size_t cell = 0; cell < texts.size(); ++cell) row.cells[cell] = *texts[cell];
  }
  result.rows.resize(count);
  result.counts.processes = owners.size();
  return result;
}

}  // namespace zorv::host
