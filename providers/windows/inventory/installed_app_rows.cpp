/*
 * Builds the rows of the installed-application list from three sources and merges them.
 * AddUninstallEntry makes rows from registry entries, CompleteMsiProduct fills gaps in those that
 * are Windows Installer products, and AddPackage appends packages. The registry therefore has to
 * come before the installer pass, which makes no rows of its own. Entries and packages draw on one
 * shared ceiling, and msi_rows_ holds indexes into rows_, so rows may only be appended until
 * Finish. Finish uses up the census, folds repeated identities together and reports a partial
 * result if a note was left.
 */
#include "providers/windows/inventory/installed_app_rows.h"

#include <algorithm>
#include <map>
#include <utility>

#include "core/model/lowercase.h"
#include "core/model/printf.h"
#include "core/model/saturating.h"
#include "platform/utf.h"

namespace zorv::providers {
namespace {

using core::InstalledAppSnapshot;
using core::InstalledAppSource;
using core::Provenance;
using core::ReadingStatus;
using core::TextReadingOrUnavailable;
using platform::ToUtf8;

// Enforced through Full() alone. The Add methods do not test it, so a caller has to ask before
// each addition.
constexpr std::size_t kRowLimit = 4096;
// An installer's own word for its size, which nobody has measured.
constexpr core::ProvenanceFlag kEstimateFlag{2};

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

bool IsProductCode(std::wstring_view name) {
  constexpr std::wstring_view kShape = L"{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}";
  // Ranges of different length are unequal, so the name must have all 38 characters. An x accepts
  // a hexadecimal digit of either case; braces and hyphens must match exactly.
  return std::ranges::equal(name, kShape, [](wchar_t c, wchar_t expected) {
    const wchar_t letter = core::LowercaseAscii(c);
    return expected == L'x' ? IsDigit(c) || (letter >= L'a' && letter <= L'f') : c == expected;
  });
}

// A row with nothing known about it yet.
InstalledAppSnapshot BlankRow(const Provenance& provenance) {
  // Readings that no source fills in later keep this status.
  const core::AbsentReading unknown = core::MakeMetricReadingWithStatus(ReadingStatus::kUnsupported, provenance);
  return {.installTimeNs = unknown,
          .installDate = unknown,
          .estimatedSizeBytes = unknown,
          .installExtraReading = unknown,
          .installExtraFlag = core::MakeMetricReadingWithStatus(ReadingStatus::kNotApplicable, provenance)};
}

// The view name, install date and size are left out of the key, so the same entry seen through two
// views is taken once. Case is ignored.
std::wstring DuplicateKey(const UninstallEntry& entry) {
  std::wstring key = entry.scope == core::InstallScope::kMachine ? L"machine" : L"user";
  for (const std::wstring* text :
       {&entry.keyName, &entry.displayName, &entry.publisher, &entry.version, &entry.installLocation}) {
    // The line break keeps neighbouring fields apart: "ab" and "c" must not give the same key as
    // "a" and "bc".
    key.append(L"\n").append(*text);
  }
  return core::LowercaseWideString(std::move(key));
}

// Returns a reference to one of its arguments, so both must outlive the result. A text starting
// with "ms-resource:" is a reference to a string that was not resolved, and is no name to show.
const std::string& ResolvedOr(const std::string& text, const std::string& fallback) {
  return text.empty() || text.starts_with("ms-resource:") ? fallback : text;
}

// The first value wins: a reading that has one is never replaced.
template <typename T>
void FillIn(core::Reading<T>& reading, core::Reading<T> other) {
  if (!core::ReadingHasValue(reading) && core::ReadingHasValue(other)) reading = std::move(other);
}

// Source, identity, scope and the extra flag stay those of the earlier row.
void CompleteFrom(InstalledAppSnapshot& row, const InstalledAppSnapshot& other) {
  if (row.displayName.empty()) row.displayName = other.displayName;
  FillIn(row.displayVersion, other.displayVersion);
  FillIn(row.publisher, other.publisher);
  FillIn(row.installTimeNs, other.installTimeNs);
  FillIn(row.installDate, other.installDate);
  FillIn(row.estimatedSizeBytes, other.estimatedSizeBytes);
  FillIn(row.installExtraReading, other.installExtraReading);
}

// In place: the rows are large, and few of them repeat.
std::vector<InstalledAppSnapshot> MergeInstalledApps(std::vector<InstalledAppSnapshot> rows) {
  // Kept per source, so equal identity texts from different sources remain separate rows.
  std::map<InstalledAppSource, std::unordered_map<std::string, std::size_t>> positions;
  std::size_t kept = 0;
  for (InstalledAppSnapshot& row : rows) {
    const auto [position, is_new] = positions[row.source].try_emplace(row.identityText, kept);
    if (!is_new) {
      // The position is below kept, so it names a row already in its final place. For A, B, A, C
      // the second A completes row 0, and C moves from index 3 to 2.
      CompleteFrom(rows[position->second], row);
    } else if (InstalledAppSnapshot& place = rows[kept++]; &place != &row) {
      place = std::move(row);
    }
  }
  rows.resize(kept);
  return rows;
}

}  // namespace

// The charge is twice the length plus a fixed overhead: 100 characters cost 2 * (100 + 64) = 328
// bytes.
bool InventoryCeiling::TryCharge(std::size_t text_length) {
  constexpr std::size_t kOverhead = 64;
  const std::size_t bytes = 2 * (text_length + kOverhead);
  // A refusal is final. Later texts are refused too, even one that would still fit, so the list
  // ends at one point instead of losing just its long entries.
  if (bytes > remaining_) exhausted_ = true;
  if (!exhausted_) remaining_ -= bytes;
  return !exhausted_;
}

bool InstalledAppCensus::Full() const { return rows_.size() >= kRowLimit || ceiling_.Exhausted(); }

void InstalledAppCensus::AddNote(std::string_view note) { notes_.append(notes_.empty() ? "" : "; ").append(note); }

Provenance InstalledAppCensus::From(core::SourceId source) const {
  Provenance provenance = provenance_;
  provenance.source = source;
  return provenance;
}

void InstalledAppCensus::AddUninstallEntry(const UninstallEntry& entry) {
  // The charge comes first, so a duplicate also uses up some of the ceiling, and a refused entry
  // is not remembered in the set.
  if (!ceiling_.TryCharge(entry.keyName.size() + entry.displayName.size() + entry.publisher.size() +
                          entry.version.size() + entry.installLocation.size()) ||
      !uninstall_entries_.insert(DuplicateKey(entry)).second) {
    return;
  }
  const Provenance provenance = From("windows.installedApps.registry");
  InstalledAppSnapshot& row = rows_.emplace_back(BlankRow(provenance));
  // Both conditions are needed: only then is the key name a product code by which the installer
  // can be asked.
  if (entry.windowsInstaller && IsProductCode(entry.keyName)) {
    row.source = InstalledAppSource::kMsi;
    row.identityText = ToUtf8(entry.keyName);
    // An index, because rows_ may reallocate. If a product code occurs twice, the first row is the
    // one to be completed.
    msi_rows_.try_emplace(core::LowercaseString(row.identityText), rows_.size() - 1);
  } else {
    row.source = InstalledAppSource::kRegistry;
    // The view name keeps entries apart that share a key name but differ in content, as in
    // "machine64:Tool" and "machine32:Tool".
    row.identityText = ToUtf8(std::wstring(entry.viewName) + L":" + entry.keyName);
  }
  row.displayName = ToUtf8(entry.displayName);
  row.scope = entry.scope;
  row.displayVersion = TextReadingOrUnavailable(provenance, ToUtf8(entry.version));
  row.publisher = TextReadingOrUnavailable(provenance, ToUtf8(entry.publisher));
  row.installDate = TextReadingOrUnavailable(provenance, ParseInstallDate(entry.installDate).value_or(""));
  // Zero stands for no size given. The value is widened before multiplying, since 4,194,304 KB is
  // already 2^32 bytes.
  if (entry.estimatedKilobytes != 0) {
    row.estimatedSizeBytes =
        core::MakeMetricReadingFromUnsigned(std::uint64_t{entry.estimatedKilobytes} * 1024, provenance);
  }
  row.estimatedSizeBytes.provenance.flag = kEstimateFlag;
}

// The scope is always taken from the installer, but the other fields only where the registry gave
// no value.
void InstalledAppCensus::CompleteMsiProduct(std::wstring_view product_code, core::InstallScope scope,
                                            const MsiPropertyReader& read) {
  const auto found = msi_rows_.find(core::LowercaseString(ToUtf8(product_code)));
  if (found == msi_rows_.end()) return;
  InstalledAppSnapshot& row = rows_[found->second];
  row.scope = scope;
  // The property is passed as a callable so that the installer is not queried for a reading that
  // is already there.
  const auto complete = [&](core::TextReading& reading, const auto& query) {
    if (core::ReadingHasValue(reading)) return;
    FillIn(reading, TextReadingOrUnavailable(From("windows.installedApps.msi"), query()));
  };
  complete(row.displayVersion, [&] { return ToUtf8(read(L"VersionString")); });
  complete(row.publisher, [&] { return ToUtf8(read(L"Publisher")); });
  complete(row.installDate, [&] { return ParseInstallDate(read(L"InstallDate")).value_or(""); });
}

bool InstalledAppCensus::AddPackage(const PackageEntry& package, const PackageActivity& activity) {
  constexpr std::int64_t kFileTimeOf1970 = 116'444'736'000'000'000, kNsPerTick = 100;
  // A package without a full name has no identity. It is skipped with true, because false would
  // tell the caller to stop.
  if (package.fullName.empty()) return true;
  const std::string& name = ResolvedOr(package.displayName, package.name);
  const std::string& publisher = ResolvedOr(package.publisherDisplayName, package.publisher);
  if (!ceiling_.TryCharge(package.familyName.size() + publisher.size() + name.size() + package.fullName.size())) {
    return false;
  }
  const Provenance provenance = From("windows.installedApps.msix");
  const auto [major, minor, build, revision] = package.version;
  InstalledAppSnapshot& row = rows_.emplace_back(BlankRow(provenance));
  row.source = InstalledAppSource::kMsix;
  row.identityText = package.fullName;
  row.displayName = name;
  row.scope = core::InstallScope::kCurrentUser;
  row.displayVersion = core::MakeReading(core::Printf("%u.%u.%u.%u", major, minor, build, revision), provenance);
  row.publisher = TextReadingOrUnavailable(provenance, publisher);
  // Both times count in units of 100 ns, so one tick past 1970 gives 100 ns. Earlier or missing
  // times keep the blank reading.
  if (package.installedFileTime > kFileTimeOf1970) {
    row.installTimeNs = core::MakeMetricReadingFromUnsigned(
        core::SaturatingMultiply(package.installedFileTime - kFileTimeOf1970, kNsPerTick), provenance);
  }
  // The activity is keyed by lower-case family name, not by the full name that identifies the row.
  if (const auto used = activity.find(core::LowercaseString(package.familyName)); used != activity.end()) {
    row.installExtraReading = core::MakeMetricReadingFromUnsigned(used->second, provenance);
  }
  // Set after the reading may have been replaced, so that source and flag hold with or without a
  // value.
  row.installExtraReading.provenance.source = "windows.installedApps.srum";
  row.installExtraReading.provenance.flag = core::ProvenanceFlag::kSecondary;
  return true;
}

InstalledAppsCollection InstalledAppCensus::Finish() && {
  std::vector<InstalledAppSnapshot> apps = MergeInstalledApps(std::move(rows_));
  // A single note makes the census partial, and the joined notes become its message.
  if (!notes_.empty()) return {std::move(apps), CensusStatus::kPartial, std::move(notes_)};
  return {std::move(apps), CensusStatus::kComplete, "Uninstall registry, MSI context, and MSIX package census"};
}

std::optional<std::string> ParseInstallDate(std::wstring_view text) {
  if (text.size() != 8 || !std::ranges::all_of(text, IsDigit)) return std::nullopt;
  const std::string digits = ToUtf8(text), month = digits.substr(4, 2), day = digits.substr(6, 2);
  // Comparing as text works because both sides have two digits. "20241301" is refused, as "13"
  // sorts after "12".
  if (month < "01" || month > "12" || day < "01" || day > "31") return std::nullopt;
  return digits.substr(0, 4) + "-" + month + "-" + day;
}

}  // namespace zorv::providers
