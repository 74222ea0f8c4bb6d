// The startup items that the registry holds: Run values and the tasks of packaged applications.
#include <windows.h>

#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/registry.h"
#include "platform/utf.h"
#include "providers/windows/inventory/bounded_text.h"
#include "providers/windows/inventory/startup_approval.h"
#include "providers/windows/inventory/startup_items.h"

namespace zorv::providers {
namespace {

using core::StartupApproval;
using core::StartupItemSnapshot;
using platform::RegistryKey;
using Result = StartupReadResult;

// Opens the key in either hive and, converted to UTF-8, also begins each row's location. The
// location is part of the identity that UniqueStartupItems sorts by, so a changed spelling here
// changes the identity of all Run rows.
constexpr wchar_t kRunPath[] = LR"(Software\Microsoft\Windows\CurrentVersion\Run)";
constexpr wchar_t kPackagesPath[] =
    LR"(Software\Classes\Local Settings\Software\Microsoft\Windows\CurrentVersion\AppModel\SystemAppData)";
// For a Run key this caps the values enumerated, skipped ones included. For packaged tasks it caps
// the tasks that have a State, summed over all packages.
constexpr DWORD kEntryLimit = 512;
constexpr std::size_t kByteLimit = 2 << 20;

// One value of a Run key at a time, in buffers that serve the whole key.
class RunValue {
 public:
  // Both lengths go in as capacities and come back as sizes, the name in characters and the data
  // in bytes. They are set again before each call, because otherwise a short value would shrink
  // the room offered to the next one and end in ERROR_MORE_DATA.
  LSTATUS Read(const RegistryKey& key, DWORD index) {
    name_length_ = static_cast<DWORD>(name_.size());
    data_bytes_ = kLargestData;
    return RegEnumValueW(key.Get(), index, name_.data(), &name_length_, nullptr, &type_,
                         reinterpret_cast<BYTE*>(data_.data()), &data_bytes_);
  }

  // Meaningful only after Read returned ERROR_SUCCESS. The returned name length leaves out the
  // terminator, so it must be at most 1023, and that test comes first because the next one uses
  // the length as an index.
  bool HasValidLengths() const {
    return name_length_ < name_.size() && name_[name_length_] == L'\0' && data_bytes_ <= kLargestData;
  }
  // Passes over the key's default value, which has an empty name, and data that is not a string.
  bool IsNamedText() const { return name_length_ > 0 && (type_ == REG_SZ || type_ == REG_EXPAND_SZ); }
  bool HasWholeCharacters() const { return data_bytes_ > 0 && data_bytes_ % sizeof(wchar_t) == 0; }

  std::wstring Name() const { return {name_.data(), name_length_}; }
  // The view points into the shared buffer and lasts until the next Read. It is cut to the
  // returned size first, so text left by a longer earlier value cannot show, and then at the first
  // null, if there is one. Ten bytes holding "calc" and a null give five characters and a view of
  // four.
  std::wstring_view Command() const {
    const std::wstring_view text(data_.data(), data_bytes_ / sizeof(wchar_t));
    return text.substr(0, text.find(L'\0'));
  }

 private:
  // In bytes, which makes 32,768 characters. A larger value is not truncated: Read returns
  // ERROR_MORE_DATA and the whole key fails.
  static constexpr DWORD kLargestData = 65'536;

  std::array<wchar_t, 1024> name_{};
  std::vector<wchar_t> data_ = std::vector<wchar_t>(kLargestData / sizeof(wchar_t));
  DWORD name_length_ = 0, data_bytes_ = 0, type_ = REG_NONE;
};

// `row` has what all the key's rows share.
Result ReadRunValues(const RegistryKey& key, const RegistryKey& approvals, StartupItemSnapshot row,
                     const std::stop_token& stop) {
  std::vector<StartupItemSnapshot> rows;
  InventoryBudget budget{.byteLimit = kByteLimit};
  RunValue value;
  // Rows leave this loop only when the registry reports the end of the key. A stop request or a
  // failure drops what was gathered, so a partial list never passes for a complete one.
  for (DWORD index = 0; !stop.stop_requested(); ++index) {
    const LSTATUS error = value.Read(key, index);
    if (error == ERROR_NO_MORE_ITEMS) return Result::Refreshed("Run-key inventory refreshed", std::move(rows));
    // At index 512 the read is only a probe. A key with exactly 512 values has already returned
    // above with ERROR_NO_MORE_ITEMS, while a 513th value fails the read, even one too large for
    // the buffers.
    if (index == kEntryLimit) {
      const bool exists = error == ERROR_SUCCESS || error == ERROR_MORE_DATA;
      return exists ? Result::Failed(ERROR_MORE_DATA, "Run-key enumeration exceeds the entry limit")
                    : Result::Failed(error, "RegEnumValueW limit probe failed");
    }
    if (error != ERROR_SUCCESS) return Result::Failed(error, "RegEnumValueW failed");
    if (!value.HasValidLengths()) return Result::Failed(ERROR_INVALID_DATA, "RegEnumValueW returned invalid lengths");
    if (!value.IsNamedText()) continue;
    if (!value.HasWholeCharacters()) {
      return Result::Failed(ERROR_INVALID_DATA, "Run-key string has an invalid byte length");
    }
    const std::optional<std::string> name = StrictUtf8(value.Name()), command = StrictUtf8(value.Command());
    if (!name || !command) return Result::Failed(ERROR_NO_UNICODE_TRANSLATION, "Run-key string is not valid Unicode");
    // Charged before the row is filled and kept, so the value that breaks the budget never reaches
    // the list.
    if (!budget.TryChargeBytes(row.location.size() + 2 * name->size() + command->size())) {
      return Result::Failed(ERROR_MORE_DATA, "Run-key enumeration exceeds the retained-byte limit");
    }
    // The same row object serves each value and push_back copies it. Any field that differs
    // between values must therefore be set here each time, or it would carry over from the value
    // before.
    row.entryId = row.name = row.entryKey = *name;
    row.approvalState = ReadStartupApproved(approvals, value.Name());
    row.command = *command;
    rows.push_back(row);
  }
  return Result::Cancelled("Run-key enumeration cancelled");
}

// Any state other than 2 or 4 counts as disabled, including numbers that this code does not know.
StartupApproval ApprovalOfTaskState(std::uint32_t state) {
  constexpr std::uint32_t kEnabled = 2, kEnabledByPolicy = 4;
  return state == kEnabled || state == kEnabledByPolicy ? StartupApproval::kEnabled : StartupApproval::kDisabled;
}

// Returns the failure, if there is one.
std::optional<Result> AppendPackageTasks(const RegistryKey& package_key, const std::string& package,
                                         const core::Provenance& provenance, InventoryBudget& budget,
                                         std::vector<StartupItemSnapshot>& rows) {
  std::wstring task_name;
  for (DWORD index = 0;; ++index) {
    const LSTATUS error = package_key.SubkeyName(index, task_name);
    if (error == ERROR_NO_MORE_ITEMS) return std::nullopt;
    if (error != ERROR_SUCCESS) return Result::Failed(error, "Packaged startup-task enumeration failed");
    // A subkey without a State value is not taken for a task. It is passed over before the budget
    // is charged, so it uses up none of the limit.
    const auto state = RegistryKey::Open(package_key.Get(), task_name.c_str()).ReadDword(L"State");
    if (!state) continue;

    if (!budget.TryChargeEntry()) return Result::Failed(ERROR_MORE_DATA, "Packaged startup-task entry limit exceeded");
    const std::string task = platform::ToUtf8(task_name);
    // An empty name is refused with the same error as a spent budget. A package of 20 bytes with a
    // task of 10 is charged 2 * (20 + 10) = 60 bytes.
    if (package.empty() || task.empty() || !budget.TryChargeBytes(2 * (package.size() + task.size()))) {
      return Result::Failed(ERROR_MORE_DATA, "Packaged startup-task retained-byte limit exceeded");
    }
    // The package is part of the location, so tasks of the same name in two packages keep separate
    // identities. The command field holds the package name, as no command line is read for a task.
    rows.push_back({.kind = core::StartupItemKind::kPackagedTask,
                    .location = "AppModel/SystemAppData/" + package,
                    .entryId = task,
                    .name = task,
                    .entryKey = task,
                    .package = package,
                    .approvalState = ApprovalOfTaskState(*state),
                    .command = package,
                    .startupFlag = core::MakePendingReading(provenance)});
  }
}

}  // namespace

Result ReadRunKey(core::StartupItemKind kind, RunKeyView view, const core::Provenance& provenance,
                  const std::stop_token& stop) {
  if (stop.stop_requested()) return Result::Cancelled("Run-key enumeration cancelled");
  const bool is_32_bit = view == RunKeyView::k32Bit;
  // The WOW64 flag names the registry view outright, so the result does not depend on whether this
  // process is 32-bit or 64-bit. The mark added to the location below records which view a row
  // came from.
  const auto key =
      RegistryKey::Open(StartupHive(kind), kRunPath, KEY_QUERY_VALUE | (is_32_bit ? KEY_WOW64_32KEY : KEY_WOW64_64KEY));
  // A key that does not exist is a successful, empty inventory. Any other open error is a failure,
  // so it cannot be mistaken for having no startup items.
  if (IsNotFound(key.Error())) return Result::Refreshed("Run key absent (empty)");
  if (!key) return Result::Failed(key.Error(), "RegOpenKeyExW failed");
  return ReadRunValues(key, OpenStartupApprovals(kind, view),
                       {.kind = kind,
                        .location = platform::ToUtf8(kRunPath) + std::string(is_32_bit ? kRun32Mark : ""),
                        .startupFlag = core::MakePendingReading(provenance)},
                       stop);
}

Result ReadPackagedStartupTasks(const core::Provenance& provenance, const std::stop_token& stop) {
  const auto packages = RegistryKey::Open(HKEY_CURRENT_USER, kPackagesPath, KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS);
  if (IsNotFound(packages.Error())) return Result::Refreshed("Packaged startup-task registry absent (empty)");
  if (!packages) return Result::Failed(packages.Error(), "Packaged startup-task registry open failed");

  std::vector<StartupItemSnapshot> rows;
  // One budget serves all packages, so the limits hold for the whole read and not for each
  // package.
  InventoryBudget budget{.entryLimit = kEntryLimit, .byteLimit = kByteLimit};
  std::wstring name;
  for (DWORD index = 0; !stop.stop_requested(); ++index) {
    const LSTATUS error = packages.SubkeyName(index, name);
    if (error == ERROR_NO_MORE_ITEMS) {
      return Result::Refreshed("Packaged startup-task inventory refreshed", std::move(rows));
    }
    if (error != ERROR_SUCCESS) return Result::Failed(error, "Packaged application enumeration failed");
    const auto package = RegistryKey::Open(packages.Get(), name.c_str(), KEY_ENUMERATE_SUB_KEYS);
    // A package that cannot be opened is left out and the read goes on, whereas a failure while
    // its tasks are enumerated ends the read.
    if (!package) continue;
    if (auto failure = AppendPackageTasks(package, platform::ToUtf8(name), provenance, budget, rows)) return *failure;
  }
  return Result::Cancelled("Packaged startup-task enumeration cancelled");
}

}  // namespace zorv::providers
