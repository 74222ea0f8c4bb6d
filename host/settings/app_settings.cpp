/*
 * Gives typed access to settings that are kept as text in uiStrings. Getters parse the text anew
 * on each call and fall back to a default when it is absent or unusable, so a damaged entry never
 * stops a read; setters format the value and replace the entry. The start page is the exception:
 * it lives both in uiStrings and in the defaultPage field, and its setter keeps the two in step.
 */
#include "host/settings/app_settings.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "core/model/printf.h"
#include "host/settings/text_scanner.h"
#include "platform/utf.h"

namespace zorv::host {
namespace {

// Used when the text holds no number or one too large for an int; a missing entry or a number out
// of range gives kDefaultSidebarWidth instead.
constexpr int kUnreadableSidebarWidth = 220;
constexpr int kMaxSidebarWidth = 3999;
constexpr double kNeutralSaturation = 1.0;
constexpr double kMaxSaturation = 2.0;

// Every other page is Summary on the other side.
constexpr std::pair<DefaultPage, PageIndex> kDefaultPages[] = {
    {DefaultPage::kProcesses, PageIndex::kProcesses}, {DefaultPage::kPerformance, PageIndex::kPerformance},
    {DefaultPage::kStartup, PageIndex::kStartupApps}, {DefaultPage::kUsers, PageIndex::kUsers},
    {DefaultPage::kDetails, PageIndex::kSystemInfo},  {DefaultPage::kServices, PageIndex::kServices},
};

constexpr std::string_view FlagText(bool value) { return value ? "true" : "false"; }

// Text that can't be parsed counts as no bounds at all, so the next SetPopoutBounds replaces it.
PopoutBoundsBySkin AllPopoutBounds(const AppSettings& settings) {
  return ParsePopoutBoundsBySkin(settings.GetUiString(ui::kPopoutBoundsBySkin)).value_or(PopoutBoundsBySkin{});
}

}  // namespace

// The pointer leads into the map: it is valid until the key is removed or the settings are
// destroyed, and a later SetUiString for that key changes the text behind it.
const std::string* AppSettings::FindUiString(std::string_view key) const {
  const auto found = uiStrings.find(key);
  return found != uiStrings.end() ? &found->second : nullptr;
}

std::string AppSettings::GetUiString(std::string_view key) const {
  const std::string* text = FindUiString(key);
  return text ? *text : std::string();
}

void AppSettings::SetUiString(std::string_view key, std::string_view text) {
  uiStrings.insert_or_assign(std::string(key), std::string(text));
}

void AppSettings::RemoveUiString(std::string_view key) { uiStrings.erase(std::string(key)); }

// Only the exact text "false" turns a present flag off; an empty or unknown text reads as on.
bool AppSettings::ReadUiFlag(const UiFlag& flag) const {
  const std::string* text = FindUiString(flag.key);
  return text ? *text != FlagText(false) : flag.whenAbsent;
}

void AppSettings::SetUiFlag(const UiFlag& flag, bool value) { SetUiString(flag.key, FlagText(value)); }

// Takes "3:desc" as column 3, descending, provided that columnCount is at least 4. Anything else,
// including a column that no longer exists, gives nothing, and the caller picks the order.
std::optional<StoredSort> AppSettings::Read(const UiSort& sort) const {
  const std::string text = GetUiString(sort.key);
  TextScanner scanner(text);
  const int column = scanner.IntegerBefore(':');
  const std::string_view direction = scanner.Rest();
  if (scanner.Failed() || column < 0 || column >= sort.columnCount) return std::nullopt;
  if (direction != "asc" && direction != "desc") return std::nullopt;
  return StoredSort{column, direction == "asc"};
}

void AppSettings::Write(const UiSort& sort, StoredSort value) {
  SetUiString(sort.key, std::to_string(value.column) + (value.ascending ? ":asc" : ":desc"));
}

// Unlike a flag, it needs an explicit yes: the network's name tells where the machine is.
void AppSettings::SetLiveTrayIcons(bool on) {
  SetUiFlag(ui::kLiveTrayIcon, on);
  // Gadgets are read with their defaults, so an absent one may count as chosen. The defaults are
  // written only when every gadget reads as off, since the icons would otherwise have nothing to
  // show.
  if (!on || std::ranges::any_of(ui::kTrayGadgets, [this](const UiFlag& gadget) { return ReadUiFlag(gadget); })) return;
  for (const UiFlag& gadget : ui::kTrayGadgets) SetUiFlag(gadget, gadget.whenAbsent);
}

// An absent entry reads as empty text and so as no.
bool AppSettings::WifiDetails() const { return GetUiString(ui::kWifiDetails) == FlagText(true); }

void AppSettings::SetWifiDetails(bool on) { SetUiString(ui::kWifiDetails, FlagText(on)); }

int AppSettings::SidebarWidth() const {
  const std::string* text = FindUiString(ui::kSidebarWidth);
  if (!text) return kDefaultSidebarWidth;
  char* end = nullptr;
  const long long width = std::strtoll(text->c_str(), &end, 10);
  // strtoll stops at the first character that is no digit, so "300px" gives 300. On overflow it
  // returns the nearest long long, which in_range then rejects.
  if (end == text->c_str() || !std::in_range<int>(width)) return kUnreadableSidebarWidth;
  return width >= 1 && width <= kMaxSidebarWidth ? static_cast<int>(width) : kDefaultSidebarWidth;
}

void AppSettings::SetSidebarWidth(int dips) { SetUiString(ui::kSidebarWidth, std::to_string(dips)); }

double AppSettings::DisplaySaturation() const {
  const std::string text = GetUiString(ui::kDisplaySaturation);
  char* end = nullptr;
  // strtod sets errno on a range error but never clears it, so a stale ERANGE would discard a good
  // value.
  errno = 0;
  const double saturation = std::strtod(text.c_str(), &end);
  // NaN must go before the clamp, which would let it through. An infinity written as "inf" passes
  // here and is clamped to an end of the range.
  if (end == text.c_str() || errno == ERANGE || std::isnan(saturation)) return kNeutralSaturation;
  return std::clamp(saturation, 0.0, kMaxSaturation);
}

void AppSettings::SetDisplaySaturation(double saturation) {
  SetUiString(ui::kDisplaySaturation, core::Printf("%f", saturation));
}

PageIndex AppSettings::StartPage() const {
  // The page token wins; defaultPage decides only when the token is missing, unknown or names a
  // page that can't be opened at start.
  const std::optional<PageIndex> named = ParsePageToken(platform::Utf8ToWide(GetUiString(ui::kDefaultStartPage)));
  if (named && CanBeStartPage(*named)) return *named;
  for (const auto& [legacy, page] : kDefaultPages) {
    if (legacy == defaultPage) return page;
  }
  return PageIndex::kSummary;
}

void AppSettings::SetStartPage(PageIndex page) {
  SetUiString(ui::kDefaultStartPage, platform::ToUtf8(PageToken(page)));
  // Pages without a counterpart in kDefaultPages leave this at Summary.
  defaultPage = DefaultPage::kSummary;
  for (const auto& [legacy, index] : kDefaultPages) {
    if (index == page) defaultPage = legacy;
  }
}

std::string AppSettings::PopoutSkinId() const {
  const std::string* id = FindUiString(ui::kPopoutSkin);
  return id ? *id : std::string(kDefaultPopoutSkin);
}

std::optional<SavedRect> AppSettings::PopoutBounds(std::string_view skin_id) const {
  const PopoutBoundsBySkin all = AllPopoutBounds(*this);
  const auto found = all.find(skin_id);
  return found != all.end() ? std::optional(found->second) : std::nullopt;
}

void AppSettings::SetPopoutBounds(std::string_view skin_id, const SavedRect& bounds) {
  // All skins share one entry, so the whole map is read, changed and written back to keep the
  // others' bounds.
  PopoutBoundsBySkin all = AllPopoutBounds(*this);
  all.insert_or_assign(std::string(skin_id), bounds);
  SetUiString(ui::kPopoutBoundsBySkin, FormatPopoutBoundsBySkin(all));
}

std::optional<SavedWindowPlacement> AppSettings::MainWindowPlacement() const {
  return ParseMainWindowPlacement(GetUiString(ui::kMainWindowPlacement));
}

void AppSettings::SetMainWindowPlacement(const SavedWindowPlacement& placement) {
  SetUiString(ui::kMainWindowPlacement, FormatMainWindowPlacement(placement));
}

}  // namespace zorv::host
