/*
 * Turns the app history of a snapshot into table rows and explains an empty table.
 * BuildAppHistoryRows filters by display name and gives each row its texts together with the
 * numbers to sort by. ShowEmpty picks between an offer to restart with more rights, a notice that
 * reading is still under way, and the general handling of InventoryPage; it goes by the
 * availability that the snapshot states for the capability named in kTexts.
 */
#include "host/pages/app_history/app_history_page.h"

#include <optional>

#include "core/model/saturating.h"
#include "host/render/controls.h"
#include "host/render/translation.h"
#include "host/render/value_format.h"
#include "host/shell/control_ids.h"
#include "host/shell/relaunch.h"

namespace zorv::host {
namespace {

constexpr InventoryTexts kTexts = {.collecting = N_(L"Collecting app history"),
                                   .noMatch = N_(L"No matching app history"),
                                   .none = N_(L"App history is not available"),
                                   .sources = "windows.appHistory",
                                   .capability = "appHistory"};

struct CpuTime {
  std::wstring text;
  // Seconds, or cycles where the base clock is unknown; empty when neither reading is there. One
  // clock serves all rows of a build, so the two units never meet in a column.
  std::optional<double> sortValue;
};

// Windows records cycles, which become a time only where the processor's base clock is known.
CpuTime CpuTimeOf(const core::AppHistorySnapshot& app, double base_hertz) {
  const auto foreground = core::ReadingValue(app.foregroundCycles),
             background = core::ReadingValue(app.backgroundCycles);
  // With just one of the two readings present, the other counts as zero.
  if (!foreground && !background) return {FormatReadingCount(app.foregroundCycles)};
  const double cycles = static_cast<double>(foreground.value_or(0)) + static_cast<double>(background.value_or(0));
  if (base_hertz <= 0)
    return {FormatCount(core::SaturatingAdd(foreground.value_or(0), background.value_or(0))) + L" cycles", cycles};
  const double nanoseconds = cycles / base_hertz * 1e9;
  // At 3 GHz, 6e9 cycles make 2e9 ns and a sort value of 2. Converting a double too large for the
  // integer type is undefined, hence the cap.
  return {FormatElapsed(nanoseconds < 0x1p64 ? static_cast<std::uint64_t>(nanoseconds) : UINT64_MAX),
          cycles / base_hertz};
}

}  // namespace

// `snapshot.appHistory` is dereferenced unchecked, so call this only when it is set.
std::vector<DisplayRow> BuildAppHistoryRows(const core::SystemSnapshot& snapshot, const SearchText& search) {
  // Zero stands for an unknown clock, and CpuTimeOf then shows cycles.
  const double base_hertz = core::ReadingNumber(snapshot.cpu.baseFrequencyHz).value_or(0);
  std::vector<DisplayRow> rows;
  rows.reserve(snapshot.appHistory->size());
  for (const core::AppHistorySnapshot& app : *snapshot.appHistory) {
    if (!search.Matches(app.displayName)) continue;
    const CpuTime cpu = CpuTimeOf(app, base_hertz);
    // Cells and sort values follow the order of Columns(), so a column added there needs an entry
    // in both lists. The name has no number to sort by.
    rows.push_back({.key = Utf8ToWide(app.appIdentity),
                    .cells = {Utf8ToWide(app.displayName), cpu.text, FormatReadingBytes(app.bytesSent),
                              FormatReadingBytes(app.bytesReceived), FormatReadingDate(app.trackedSince)},
                    .sortValues = {{},
                                   cpu.sortValue,
                                   core::ReadingNumber(app.bytesSent),
                                   core::ReadingNumber(app.bytesReceived),
                                   core::ReadingNumber(app.trackedSince)}});
  }
  return rows;
}

AppHistoryPage::AppHistoryPage(MessageRouter& messages, PageHost& pages, TableView& table,
                               const SnapshotFeed& snapshots, bool offers_elevation)
    : InventoryPage({}, kTexts, pages, table, snapshots), offers_elevation_(offers_elevation) {
  pages.AddPage(PageIndex::kAppHistory, *this);
  // The page index is handed to the relaunch along with the window.
  messages.OnCommand(IDC_RESTART_AS_ADMINISTRATOR,
                     [this] { RelaunchElevated(pages_.Window(), PageIndex::kAppHistory); });
}

std::span<const TableColumn> AppHistoryPage::Columns() const {
  // Static because the returned span only points at the array.
  static const TableColumn columns[] = {{N_(L"App"), 260},
                                        {N_(L"CPU time"), 130},
                                        {N_(L"Network sent"), 120},
                                        {N_(L"Network received"), 130},
                                        {N_(L"Tracked since"), 110}};
  return columns;
}

void AppHistoryPage::ShowEmpty(const core::SystemSnapshot& snapshot, const SearchText& search) {
  const auto capability = snapshot.capabilities.find(kTexts.capability);
  const auto availability =
      capability != snapshot.capabilities.end() ? std::optional(capability->second.availability) : std::nullopt;
  const bool denied = availability == core::Availability::kAccessDenied;
  // While a search is typed in, this offer and the collecting notice below are both skipped, and
  // InventoryPage answers instead.
  if (denied && offers_elevation_ && search.IsEmpty()) {
    // Made the first time it is needed and used again afterwards, since ShowEmpty can run for many
    // snapshots.
    if (!restart_button_) {
      restart_button_ = pages_.CreatePageControl(
          ControlOptions(ControlKind::kButton, IDC_RESTART_AS_ADMINISTRATOR, N_(L"Restart as Administrator")));
    }
    return table_.ShowTableStatus(N_(L"Administrator privileges required"),
                                  N_(L"App history reads Windows' own usage-history database, which only an "
                                     L"administrator can access. Restart as Administrator to see it here."),
                                  {}, restart_button_);
  }
  // Until the first read ends, the history is not missing: it is still being gathered, and the heading says so too.
  if (availability == core::Availability::kUnavailable && search.IsEmpty() && !SourceFailed(snapshot))
    return table_.ShowTableStatus(kTexts.collecting, NoneReason(snapshot));
  // Reached by a failed source, by any search, and by a denied access for which no restart is
  // offered.
  InventoryPage::ShowEmpty(snapshot, search);
}

const wchar_t* AppHistoryPage::NoneReason(const core::SystemSnapshot& snapshot) const {
  const auto capability = snapshot.capabilities.find(kTexts.capability);
  // No entry at all means that the provider says nothing about app history, which differs from an
  // entry that reports it unavailable.
  if (capability == snapshot.capabilities.end())
    return N_(L"The current provider does not publish cumulative application usage.");
  switch (capability->second.availability) {
    case core::Availability::kNotApplicable:
      return N_(L"Windows keeps no usage history of apps on this computer.");
    case core::Availability::kAccessDenied:
      return N_(L"Windows did not let ZORV read its usage history.");
    case core::Availability::kUnavailable:
      return N_(L"Windows' usage history is being read. This can take up to a minute.");
    // Whatever availability is left, the reading itself is not to blame, so the list is described
    // as empty so far.
    default:
      return N_(L"Windows' usage history lists no apps yet.");
  }
}

}  // namespace zorv::host
