/*
 * Turns a machine snapshot into the short texts of the status strip and decides how much room each
 * one gets. BuildStatusFigures makes the list in display order, with numbers first, then the
 * address, then a warning. FitStatusFigures lays that list out with Place, and while ShowsAll
 * finds a figure without room it tries again with a more compact form. Nothing is kept between
 * calls, so equal input gives equal figures, which a caller can compare to skip a repaint.
 */
#include "host/shell/status_figures.h"

#include <algorithm>

#include "host/render/translation.h"
#include "host/render/value_format.h"
#include "platform/utf.h"

namespace zorv::host {
namespace {

// That of the adapter with the default route, or else of the first that has one.
std::optional<std::string> MachineAddress(const core::SystemSnapshot& snapshot) {
  std::optional<std::string> first;
  for (const core::DeviceSnapshot& device : snapshot.devices) {
    const core::NetworkDetails& network = device.networkDetails;
    std::string address = core::ReadingValue(network.ipv4Address).value_or("");
    if (address.empty()) address = core::ReadingValue(network.ipv6Address).value_or("");
    if (address.empty()) continue;
    if (core::ReadingValue(network.isPrimary).value_or(false)) return address;
    // Only the first address is remembered, because a later primary adapter still wins by
    // returning at once.
    if (!first) first = address;
  }
  return first;
}

// The sample goes through the same pattern as the value, so both contain the same label and differ
// only in the number.
StatusFigure Figure(const wchar_t* pattern, std::wstring_view value, std::wstring_view widest) {
  return {FormatPlaceholders(pattern, {value}), FormatPlaceholders(pattern, {widest})};
}

// The reading is taken by value, so marking it stale leaves the shared snapshot unchanged.
template <typename T>
core::Reading<T> AgedIf(bool stale, core::Reading<T> reading) {
  if (stale) reading.MarkStale();
  return reading;
}

}  // namespace

std::vector<StatusFigure> BuildStatusFigures(const core::SystemSnapshot& snapshot, bool stale) {
  const core::ReadingStatus age = stale ? core::ReadingStatus::kStale : core::ReadingStatus::kValue;
  const std::wstring memory =
      FormatReadingBytesOrShare(AgedIf(stale, snapshot.physicalInUseBytes), snapshot.physicalTotalBytes, true);
  std::vector<StatusFigure> figures = {
      Figure(N_(L"Processes: %1"), ApplyReadingStatus(std::to_wstring(snapshot.processes.size()), age),
             ApplyReadingStatus(L"000", age)),
      Figure(N_(L"CPU: %1"), FormatReadingPercent(AgedIf(stale, snapshot.cpuBusyPct)),
             ApplyReadingStatus(L"100.0%", age)),
      Figure(N_(L"Memory: %1"), memory, ApplyReadingStatus(L"00.0%", age)),
  };
  if (const std::optional<std::string> address = MachineAddress(snapshot)) {
    figures.push_back(
        {.text = FormatPlaceholders(L"IP: %1", {platform::Utf8ToWide(*address)}), .item = StatusItem::kIpAddress});
  }
  // One provider in a state other than healthy is enough, and several still give a single warning.
  const bool troubled = std::ranges::any_of(snapshot.providerStatus, [](const core::ProviderStatusRow& row) {
    return row.state != core::ProviderState::kHealthy;
  });
  if (troubled) {
    figures.push_back({.text = TranslateText(L"Native providers reporting issues"),
                       .warning = true,
                       .item = StatusItem::kProviderHealth});
  }
  return figures;
}

namespace {

// Each figure's room, left to right: a number has all of its room or none, as half of one would mislead, and leaves
// the signs of the warnings after it theirs. Half a warning still warns.
FittedStatusFigures Place(std::vector<StatusFigure> figures, bool smaller, const StatusStripRoom& room) {
  FittedStatusFigures fitted{.figures = std::move(figures), .smaller = smaller};
  // The room for the signs of all warnings is set aside first. With a width of 200, a gap of 18
  // and a glyph of 19, one warning reserves 37, so a number of 150 fits within 163 and leaves 32.
  // The warning after it, though 100 wide, then gets those 32.
  int signs = 0;
  for (const StatusFigure& figure : fitted.figures) signs += figure.warning ? room.glyph + room.gap : 0;
  int rest = room.width;
  for (const StatusFigure& figure : fitted.figures) {
    // A warning's own reserve is released before it is measured, so only the warnings after it
    // still hold room back.
    if (figure.warning) signs -= room.glyph + room.gap;
    const int glyph = figure.warning ? room.glyph : 0;
    const int width = std::max(room.measure(figure.text, smaller), room.measure(figure.widthSample, smaller)) + glyph;
    int taken = 0;
    if (figure.warning)
      taken = std::clamp(width, 0, std::max(rest - signs, 0));
    else if (width <= rest - signs)
      taken = width;
    fitted.widths.push_back(taken);
    // A figure without room costs no gap either, so a narrower one after it may still fit.
    if (taken > 0) rest -= taken + room.gap;
  }
  return fitted;
}

// A warning may have lost some of its words, which its tooltip gives.
bool ShowsAll(const FittedStatusFigures& fitted) {
  return std::ranges::none_of(fitted.widths, [](int width) { return width == 0; });
}

}  // namespace

FittedStatusFigures FitStatusFigures(const core::SystemSnapshot& snapshot, bool stale, const StatusStripRoom& room) {
  std::vector<StatusFigure> figures = BuildStatusFigures(snapshot, stale);
  FittedStatusFigures fitted = Place(figures, false, room);
  if (ShowsAll(fitted)) return fitted;
  // Building again with `stale` false drops the mark from each number. The single mark goes in
  // front, where Place serves it first.
  if (stale) {
    figures = BuildStatusFigures(snapshot, false);
    figures.insert(figures.begin(), {.text = ReadingStatusText(core::ReadingStatus::kStale), .warning = true});
    fitted = Place(figures, false, room);
    if (ShowsAll(fitted)) return fitted;
  }
  // The last attempt is returned whether or not all fits, and zero widths tell the caller what to
  // leave out.
  return Place(std::move(figures), true, room);
}

}  // namespace zorv::host
