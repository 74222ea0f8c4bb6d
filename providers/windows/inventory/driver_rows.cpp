#include "providers/windows/inventory/driver_rows.h"

#include <algorithm>
#include <map>
#include <utility>

#include "core/model/lowercase.h"
#include "platform/utf.h"
#include "providers/windows/inventory/inventory_read_result.h"

namespace zorv::providers {
namespace {

constexpr std::size_t kEntryLimit = 8192;
constexpr std::size_t kByteLimit = 16 << 20;
constexpr std::wstring_view kSeparators = L"\\/";

std::wstring_view TrimStart(std::wstring_view text, std::wstring_view characters) {
  return text.substr(std::min(text.find_first_not_of(characters), text.size()));
}

std::wstring_view TrimEnd(std::wstring_view text, std::wstring_view characters) {
  return text.substr(0, text.find_last_not_of(characters) + 1);
}

std::wstring JoinWindowsPath(std::wstring_view base, std::wstring_view relative) {
  base = TrimEnd(base, kSeparators);
  relative = TrimStart(relative, kSeparators);
  return std::wstring(base).append(base.empty() || relative.empty() ? L"" : L"\\").append(relative);
}

const char* FailureText(ServiceListFault fault) {
  switch (fault) {
    case ServiceListFault::kPageLimit:
      return "Driver enumeration exceeded its bounded page limit";
    case ServiceListFault::kCallFailed:
      return "The service control manager refused to enumerate drivers";
    case ServiceListFault::kInvalidCount:
      return "The service control manager returned an invalid driver count";
    case ServiceListFault::kEntryLimit:
      return "Driver enumeration exceeded its bounded entry limit";
    case ServiceListFault::kInvalidText:
      return "The service control manager returned an invalid driver name";
    case ServiceListFault::kByteLimit:
      return "Driver enumeration exceeded its bounded memory limit";
    case ServiceListFault::kNoProgress:
      return "Driver enumeration made no bounded progress";
    default:
      return kDriversCancelledText;
  }
}

DriverKind KindOf(std::uint32_t type) {
  if ((type & kFileSystemDriverType) != 0) return DriverKind::kFileSystem;
  return (type & kRecognizerDriverType) != 0 ? DriverKind::kRecognizer : DriverKind::kKernel;
}

DriverInventoryRow MakeRow(const DriverSource& source, const ServiceEntry& entry,
                           const std::optional<DriverConfig>& config) {
  const std::wstring image_path =
      ResolveDriverImagePath(config ? config->path : L"", source.windowsFolder, platform::Utf8ToWide(entry.name));
  DriverVersionInfo file = source.readVersion(image_path);
  DriverInventoryRow row = {.name = entry.name,
                            .displayName = entry.displayName.value_or(""),
                            .imagePath = platform::ToUtf8(image_path),
                            .version = std::move(file.version),
                            .company = std::move(file.company),
                            .kind = KindOf(entry.type)};
  if (row.displayName.empty()) row.displayName = row.name;
  if (entry.state <= static_cast<std::uint32_t>(DriverState::kPaused)) {
    row.state = static_cast<DriverState>(entry.state);
  }
  if (config && config->startType < static_cast<std::uint32_t>(DriverStartType::kDisabled)) {
    row.startType = static_cast<DriverStartType>(config->startType + 1);
  }
  return row;
}

std::size_t TextBytes(const DriverInventoryRow& row) {
  return row.name.size() + row.displayName.size() + row.imagePath.size() + row.version.size() + row.company.size();
}

}  // namespace

DriverInventoryResult ListDrivers(const DriverSource& source, const std::stop_token& stop) {
  std::map<std::string, DriverInventoryRow> by_lowercase_name;  // sorts, and keeps the first of two spellings
  InventoryBudget budget{.byteLimit = kByteLimit};
  bool all_configurations_read = true;
  const ServiceListOutcome outcome =
      EnumerateServices(source.listPage, kEntryLimit, stop, [&](const ServiceEntry& entry) {
        if ((entry.type & kDriverTypes) == 0) return ServiceListFault::kNone;
        const std::optional<DriverConfig> config = source.queryConfig(entry.name);
        if (!config) all_configurations_read = false;
        DriverInventoryRow row = MakeRow(source, entry, config);
        if (!budget.TryChargeBytes(TextBytes(row))) return ServiceListFault::kByteLimit;
        by_lowercase_name.try_emplace(core::LowercaseString(entry.name), std::move(row));
        return ServiceListFault::kNone;
      });
  if (outcome.fault != ServiceListFault::kNone) return {.message = FailureText(outcome.fault)};

  using enum DriverInventoryStatus;
  std::vector<DriverInventoryRow> rows;
  rows.reserve(by_lowercase_name.size());
  for (auto& [name, row] : by_lowercase_name) rows.push_back(std::move(row));
  if (rows.empty()) return {{}, kPartial, "The service control manager reported no drivers"};
  if (all_configurations_read) return {std::move(rows), kComplete, "Driver inventory refreshed"};
  return {std::move(rows), kPartial, "Some driver configurations could not be read by this account"};
}

std::wstring ResolveDriverImagePath(std::wstring_view configured, std::wstring_view windows_folder,
                                    std::wstring_view name) {
  constexpr std::wstring_view kBlanks = L" \t\r\n", kDosDevices = L"\\??\\";
  std::wstring_view path = TrimEnd(TrimStart(configured, kBlanks), kBlanks);
  if (path.size() > 1 && path.front() == L'"' && path.back() == L'"') path = path.substr(1, path.size() - 2);
  if (path.empty()) {
    return name.empty() ? L"" : JoinWindowsPath(windows_folder, L"System32\\drivers\\" + std::wstring(name) + L".sys");
  }
  if (path.starts_with(kDosDevices)) return std::wstring(path.substr(kDosDevices.size()));

  const std::wstring lowercase = core::LowercaseWideString(std::wstring(path));
  for (const std::wstring_view root : {L"\\systemroot\\", L"%systemroot%\\"}) {
    if (lowercase.starts_with(root)) return JoinWindowsPath(windows_folder, path.substr(root.size()));
  }
  const bool has_drive = path.size() > 1 && path[1] == L':' && lowercase[0] >= L'a' && lowercase[0] <= L'z';
  if (has_drive || path.find_first_of(kSeparators) == 0) return std::wstring(path);
  return JoinWindowsPath(windows_folder, path);
}

std::string WithoutBuildNote(std::string version) {
  const std::size_t note = version.find(" (");
  if (note != 0 && note != std::string::npos && version.ends_with(')')) version.resize(note);
  version.resize(version.find_last_not_of(" \t") + 1);
  return version;
}

}  // namespace zorv::providers
