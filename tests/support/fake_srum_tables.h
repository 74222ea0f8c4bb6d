// A usage database in memory.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "providers/windows/inventory/srum_tables.h"

namespace zorv::tests {

using SrumCell = std::string;  // its bytes; empty for null

// The cell takes its length from T, so the argument's type has to match the column's width. A zero
// is still a value here: its bytes are zero, but the cell is not empty.
template <typename T>
SrumCell NumberCell(T value) {
  return {reinterpret_cast<const char*>(&value), sizeof(value)};
}
// The bytes carry no terminator. An empty text gives an empty cell, which reads back as null.
inline SrumCell TextCell(std::u16string_view text) {
  return {reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t)};
}

// The cells of a row stand in the order of columns, because a column's id is its position there.
struct FakeSrumTable {
  std::wstring name;
  std::vector<std::wstring> columns;
  std::vector<std::vector<SrumCell>> rows;
  std::size_t repeats = 1;  // how often the cursor goes through the rows
  bool opensForReading = true;
  std::function<bool(std::size_t row)> onMove;  // false fails the move
};

inline FakeSrumTable IdMapTable() { return {L"SruDbIdMapTable", {L"IdIndex", L"IdBlob"}}; }
inline FakeSrumTable ResourceTable() {
  return {L"{resources}", {L"AppId", L"TimeStamp", L"ForegroundCycleTime", L"BackgroundCycleTime", L"UserId"}};
}
inline FakeSrumTable NetworkTable() {
  return {L"{network}", {L"AppId", L"TimeStamp", L"BytesSent", L"BytesRecvd", L"UserId"}};
}

// The cursor refers to the table without copying it, so the table must outlive it and stay in
// place. NextRow has to return kOnRow before the first Retrieve, as row_ is null until then.
class FakeSrumCursor final : public providers::ISrumCursor {
 public:
  explicit FakeSrumCursor(const FakeSrumTable& table) : table_(table) {}

  providers::SrumColumns ReadSrumColumns() override {
    providers::SrumColumns columns;
    for (const std::wstring& name : table_.columns) columns.emplace(name, columns.size());
    return columns;
  }

  providers::SrumMove NextRow() override {
    // The hook runs before the check for the end, so it also sees the move past the last row. A
    // failed move leaves the position as it was, and the next call tries the same row again.
    if (table_.onMove && !table_.onMove(next_)) return providers::SrumMove::kFailed;
    // Three rows with repeats at 2 end after six moves. A table without rows ends at once, before
    // the remainder below could divide by zero.
    if (next_ == table_.rows.size() * table_.repeats) return providers::SrumMove::kPastEnd;
    row_ = &table_.rows[next_++ % table_.rows.size()];
    return providers::SrumMove::kOnRow;
  }

  std::optional<std::size_t> Retrieve(providers::SrumColumnId column, std::span<std::byte> buffer) override {
    const SrumCell& cell = row_->at(column);
    if (cell.empty() || cell.size() > buffer.size()) return std::nullopt;
    std::ranges::copy(std::as_bytes(std::span(cell)), buffer.begin());
    return cell.size();
  }

 private:
  const FakeSrumTable& table_;
  const std::vector<SrumCell>* row_ = nullptr;
  std::size_t next_ = 0;
};

struct FakeSrumTables final : providers::ISrumTables {
  std::vector<FakeSrumTable> tables = {IdMapTable(), ResourceTable(), NetworkTable()};

  FakeSrumTable& Ids() { return tables[0]; }
  FakeSrumTable& Resources() { return tables[1]; }
  FakeSrumTable& Network() { return tables.back(); }

  std::vector<std::wstring> ListSrumTables() override {
    std::vector<std::wstring> names;
    for (const FakeSrumTable& table : tables) names.push_back(table.name);
    return names;
  }

  std::unique_ptr<providers::ISrumCursor> OpenTable(const std::wstring& name, providers::SrumAccess access) override {
    // The name has to be one that ListSrumTables gives.
    const FakeSrumTable& table = *std::ranges::find(tables, name, &FakeSrumTable::name);
    if (access == providers::SrumAccess::kSequential && !table.opensForReading) return nullptr;
    return std::make_unique<FakeSrumCursor>(table);
  }
};

}  // namespace zorv::tests
