#include "providers/windows/inventory/srum_schema_text.h"

namespace zorv::providers {
namespace {

std::string ToAsciiText(std::wstring_view name) {
  std::string text;
  for (const wchar_t unit : name) text += unit < 0x80 ? static_cast<char>(unit) : '?';
  return text;
}

std::string AvailabilityText(AppHistoryAvailability availability) {
  if (availability == AppHistoryAvailability::kOk) return "Ok";
  return availability == AppHistoryAvailability::kDegraded ? "Degraded" : "Unsupported";
}

std::string DescribeRow(const core::AppHistorySnapshot& row) {
  const auto number = [](const core::UnsignedReading& reading) {
    return std::to_string(core::ReadingValue(reading).value_or(0));
  };
  return "  identity=" + row.appIdentity + "\n    foregroundCycles=" + number(row.foregroundCycles) +
         " backgroundCycles=" + number(row.backgroundCycles) + " bytesSent=" + number(row.bytesSent) +
         " bytesReceived=" + number(row.bytesReceived) + "\n";
}

std::string DescribeSharedNames(const std::vector<core::AppHistorySnapshot>& rows) {
  std::map<std::string, std::vector<const core::AppHistorySnapshot*>> groups;
  for (const auto& row : rows) groups[row.displayName].push_back(&row);
  std::string text;
  for (const auto& [name, members] : groups) {
    if (members.size() < 2) continue;
    text += '"' + name + "\" (" + std::to_string(members.size()) + " distinct identities):\n";
    for (const auto* row : members) text += DescribeRow(*row);
  }
  return text.empty() ? "(none)\n" : text;
}

}  // namespace

std::string DescribeSrumTables(ISrumTables& tables) {
  const std::vector<std::wstring> names = tables.ListSrumTables();
  std::string text = "Found " + std::to_string(names.size()) + " tables.\n\n";
  for (const std::wstring& name : names) {
    text += "TABLE: " + ToAsciiText(name) + "\n";
    if (const auto cursor = tables.OpenTable(name, SrumAccess::kColumnsOnly)) {
      for (const auto& [column, id] : cursor->ReadSrumColumns()) text += "  - " + ToAsciiText(column) + "\n";
    } else {
      text += "  (could not open table)\n";
    }
    text += "\n";
  }
  return text;
}

std::string DescribeAppHistory(const AppHistoryResult& result) {
  return "ReadAppHistory availability: " + AvailabilityText(result.availability) + " (" + result.note + ")\n" +
         "Resolved " + std::to_string(result.rows.size()) + " distinct apps.\n\n" +
         "Display names shared by more than one distinct identity:\n" + DescribeSharedNames(result.rows) + "\n";
}

}  // namespace zorv::providers
