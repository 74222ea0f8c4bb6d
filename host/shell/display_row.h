// The rows and columns that a table page hands to the table view. Plain values.
#pragma once

#include <windows.h>

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/inventory_rows.h"
#include "core/model/process_key.h"
#include "host/render/glyphs.h"

namespace zorv::host {

struct SessionRowRef {
  std::uint32_t sessionId = 0;
  std::uint64_t logonTime = 0;
  std::string account;

  auto operator<=>(const SessionRowRef&) const = default;
};

struct StartupRowRef {
  core::StartupItemKind kind = core::StartupItemKind::kNone;
  std::string location;
  std::string entryId;

  bool operator==(const StartupRowRef&) const = default;
};

struct DisplayRow {
  std::wstring key;                 // carries selection and highlights from one refresh to the next
  std::vector<std::wstring> cells;  // shown as they are: the page translates its own labels, and never a name
  std::optional<core::ProcessKey> process;
  std::vector<core::ProcessKey> processes;  // of a row that stands for a group
  bool isSectionHeader = false;
  std::optional<SessionRowRef> session;
  std::optional<std::string> serviceName;
  std::optional<StartupRowRef> startupItem;
  std::vector<std::optional<double>> heatValues;  // 0 to 1, by column
  std::vector<std::optional<double>> sortValues;  // by column; beyond its end, the number in the cell's text counts
  std::optional<std::wstring> cpuText;
  std::optional<std::wstring> memoryText;
  HICON icon = nullptr;  // not owned
  Glyph glyphKind = Glyph::kNone;
  bool glyphAsDot = false;
  bool isActionRow = false;
  bool hasChildren = false;
  bool expanded = true;
  int depth = 0;
  bool exited = false;
  std::uint64_t exitedAtTick = 0;

  // Empty beyond the row's last cell.
  std::wstring_view Cell(std::size_t column) const {
    return column < cells.size() ? cells[column] : std::wstring_view();
  }
};

enum class ColumnFormat { kText = 0, kNumber = 1, kHeat = 2 };

struct TableColumn {
  std::wstring title;  // English
  int width = 0;       // DIPs
  ColumnFormat format = ColumnFormat::kText;
};

struct TableSortState {
  int column = -1;  // -1 leaves the rows as the page gave them
  bool ascending = true;

  bool operator==(const TableSortState&) const = default;
};

std::wstring MakeProcessRowKey(const core::ProcessKey& key);
// The same into `key`, whose buffer it keeps.
void WriteProcessRowKey(const core::ProcessKey& process, std::wstring& key);
std::wstring MakeServiceRowKey(const std::string& name);
// The same into `key`, whose buffer it keeps.
void WriteServiceRowKey(const std::string& name, std::wstring& key);
std::wstring MakeSessionRowKey(const SessionRowRef& session);
std::wstring MakeStartupRowKey(const StartupRowRef& item);

}  // namespace zorv::host
