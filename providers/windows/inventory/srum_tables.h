// The tables of an open usage database, as far as reading them needs. The storage engine is behind these two
// interfaces, so that what is made of the rows includes no Windows header. One thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zorv::providers {

using SrumColumnId = std::uint32_t;
using SrumColumns = std::map<std::wstring, SrumColumnId>;

enum class SrumMove { kOnRow, kPastEnd, kFailed };
enum class SrumAccess { kColumnsOnly, kSequential };

class ISrumCursor {
 public:
  virtual ~ISrumCursor() = default;

  // Empty when they cannot be listed.
  virtual SrumColumns ReadSrumColumns() = 0;
  // The first call goes to the first row.
  virtual SrumMove NextRow() = 0;
  // The size of the value. Nothing when it is null, unreadable or larger than `buffer`.
  virtual std::optional<std::size_t> Retrieve(SrumColumnId column, std::span<std::byte> buffer) = 0;
};

class ISrumTables {
 public:
  virtual ~ISrumTables() = default;

  // Empty when they cannot be listed.
  virtual std::vector<std::wstring> ListSrumTables() = 0;
  // Null when the table does not open. The cursor must not outlive this object.
  virtual std::unique_ptr<ISrumCursor> OpenTable(const std::wstring& name, SrumAccess access) = 0;
};

}  // namespace zorv::providers
