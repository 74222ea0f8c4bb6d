/*
 * Builds the Installed Apps table from the census carried in a snapshot, and chooses what to show
 * when there are no rows. The InventoryPage base receives the texts and calls on the overrides
 * here for columns and empty states. ShowEmpty weighs readiness, the search and a failed source to
 * pick a waiting status, an empty table or the text for no applications.
 */
#include "host/pages/installed_apps/installed_apps_page.h"

#include "host/render/translation.h"
#include "host/render/value_format.h"

namespace zorv::host {
namespace {

// IsInstalledAppsReady looks up the capability string in the snapshot's capabilities, so it has to
// match the key used there exactly.
constexpr InventoryTexts kTexts = {.collecting = N_(L"Scanning installed applications…"),
                                   .none = N_(L"No installed applications were reported"),
                                   .noneReason = N_(L"Windows did not publish any visible uninstall entries."),
                                   .sources = "windows.installedApps",
                                   .capability = "installedApps"};

// The name is returned untranslated, so it can serve in a row's key as well as, once translated,
// in a cell. A source past the end of the list becomes Other.
const wchar_t* InstalledAppSourceName(core::InstalledAppSource source) {
  constexpr const wchar_t* kNames[] = {N_(L"Registry"), L"MSI", L"MSIX"};
  const auto index = static_cast<std::size_t>(source);
  return index < std::size(kNames) ? kNames[index] : N_(L"Other");
}

// A scope that is neither of the two becomes a dash.
std::wstring ScopeText(core::InstallScope scope) {
  if (scope == core::InstallScope::kMachine) return TranslateText(L"Machine");
  return scope == core::InstallScope::kCurrentUser ? TranslateText(L"Current user") : kDash;
}

std::wstring TextOrDash(const core::TextReading& reading) {
  return core::ReadingHasValue(reading) ? Utf8ToWide(*reading.value) : kDash;
}

// A reported date wins over the time. The time is formatted only when there is no date, and with
// neither the result is a dash.
std::wstring InstalledText(const core::InstalledAppSnapshot& app) {
  const std::optional<std::uint64_t> time = core::ReadingValue(app.installTimeNs);
  return time && !core::ReadingHasValue(app.installDate) ? FormatDate(*time) : TextOrDash(app.installDate);
}

}  // namespace

// Applications in hand are enough, whatever the capability says. Without them the census must be
// listed with an availability that orders before kUnavailable, so a missing entry means not ready.
// The installedApps pointer must not be null.
bool IsInstalledAppsReady(const core::SystemSnapshot& snapshot) {
  const auto census = snapshot.capabilities.find(kTexts.capability);
  return !snapshot.installedApps->empty() ||
         (census != snapshot.capabilities.end() && census->second.availability < core::Availability::kUnavailable);
}

std::vector<DisplayRow> BuildInstalledAppRows(std::span<const core::InstalledAppSnapshot> apps,
                                              const SearchText& search) {
  std::vector<DisplayRow> rows;
  rows.reserve(apps.size());
  for (const core::InstalledAppSnapshot& app : apps) {
    const std::wstring name = Utf8ToWide(app.displayName), publisher = TextOrDash(app.publisher),
                       version = TextOrDash(app.displayVersion);
    if (!search.MatchesAny(name, publisher, version)) continue;
    std::optional<double> size = core::ReadingNumber(app.estimatedSizeBytes);
    // A size of 0 counts as unknown: the cell shows a dash and the sort value stays empty.
    if (size == 0) size.reset();
    const wchar_t* const source = InstalledAppSourceName(app.source);
    // Source and identity together keep the same identity from two sources apart, as in MSI:abc
    // and MSIX:abc. The inner parentheses matter, since source + L':' alone would be pointer
    // arithmetic.
    rows.push_back({.key = source + (L':' + Utf8ToWide(app.identityText)),
                    .cells = {name, publisher, version, InstalledText(app), size ? FormatBytes(*size) : kDash,
                              ScopeText(app.scope), TranslateText(source)},
                    .sortValues = {{}, {}, {}, {}, size, {}, {}}});
  }
  return rows;
}

InstalledAppsPage::InstalledAppsPage(PageHost& pages, TableView& table, const SnapshotFeed& snapshots)
    : InventoryPage({}, kTexts, pages, table, snapshots) {
  pages.AddPage(PageIndex::kInstalledApps, *this);
}

std::span<const TableColumn> InstalledAppsPage::Columns() const {
  // Static, because the returned span must not outlive the array. The order has to match the cells
  // in BuildInstalledAppRows.
  static const TableColumn columns[] = {{N_(L"Application"), 220},
                                        {N_(L"Publisher"), 170},
                                        {N_(L"Version"), 110},
                                        {N_(L"Installed"), 100},
                                        {N_(L"Estimated size"), 110, ColumnFormat::kHeat},
                                        {N_(L"Scope"), 110},
                                        {N_(L"Source"), 90}};
  return columns;
}

void InstalledAppsPage::ShowWaiting() {
  table_.ShowTableStatus(kTexts.collecting, N_(L"Reading the machine and current-user application inventory."));
}

// A census that failed is over, so the page waits no longer for one.
void InstalledAppsPage::ShowEmpty(const core::SystemSnapshot& snapshot, const SearchText& search) {
  const bool ready = IsInstalledAppsReady(snapshot);
  // Under a search the rows may merely be hidden, so an empty table is shown instead of a claim
  // that nothing is installed.
  if (ready && !search.IsEmpty()) return table_.SetTableRows(*this, Columns(), {});
  if (!ready && !SourceFailed(snapshot)) return ShowWaiting();
  ShowNone(snapshot);
}

}  // namespace zorv::host
