/*
 * Turns the stored texts into lamp settings and back, and merges those settings with the disks
 * that are present. Loading understands three generations of keys, the newest winning, while
 * saving writes the newest and erases the others. ApplySettingsToLamps puts settings onto lamps,
 * and SettingsOfLamps gathers them again without losing what is known of absent disks. The two
 * Store functions chain these steps and start by loading from the texts they are given, so that
 * changes stored since the lamps were shown survive.
 */
#include "host/diskspace/lights/disk_lights_settings.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <utility>

namespace zorv::host {
namespace {

using TextMap = AppSettings::TextMap;

// A setting's present key and the one it had before, which is read only when the present one is
// missing.
struct RenamedKey {
  std::string_view current, legacy;
};

constexpr RenamedKey kMonitored{ui::kDiskLightsMonitored, "diskLightsMonitored"};
constexpr RenamedKey kColors{ui::kDiskLightsColors, "diskLightsColors"};
constexpr RenamedKey kOrder{ui::kDiskLightsOrder, "diskLightsOrder"};
constexpr RenamedKey kDuration{ui::kDiskLightsDurationMs, "diskLightsDurationMs"};
constexpr RenamedKey kRenamedKeys[] = {kMonitored, kColors, kOrder, kDuration};
// Earlier still there were two keys for each disk.
constexpr std::string_view kLegacyEnabledPrefix = "diskLights.enabled.", kLegacyColorPrefix = "diskLights.color.";
constexpr int kLongestDurationMs = 9999;

// Decides both what loading counts as an earlier form and what saving erases, so a current key
// must not match it.
bool IsLegacyEntry(const TextMap::value_type& entry) {
  const std::string& key = entry.first;
  return key.starts_with(kLegacyEnabledPrefix) || key.starts_with(kLegacyColorPrefix) ||
         std::ranges::count(kRenamedKeys, key, &RenamedKey::legacy) > 0;
}

// The result points into the map and is null when neither key is there. An empty text still counts
// as found.
const std::string* Find(const TextMap& texts, const RenamedKey& key) {
  const auto found = texts.find(texts.contains(key.current) ? key.current : key.legacy);
  return found == texts.end() ? nullptr : &found->second;
}

// At commas, without the empty pieces.
std::vector<std::string> SplitText(std::string_view text) {
  std::vector<std::string> pieces;
  while (!text.empty()) {
    const std::string_view piece = text.substr(0, text.find(','));
    if (!piece.empty()) pieces.emplace_back(piece);
    // The last piece has no comma behind it, hence the limit. For "a,,b" the steps remove 2, 1 and
    // 1 characters and yield a and b.
    text.remove_prefix(std::min(piece.size() + 1, text.size()));
  }
  return pieces;
}

std::string JoinWithCommas(const auto& pieces) {
  std::string text;
  // The gap is empty before the first piece and a comma from then on.
  for (const char* gap = ""; const std::string& piece : pieces) text.append(std::exchange(gap, ",")).append(piece);
  return text;
}

std::map<std::string, std::string> ParseDiskLightColors(std::string_view text) {
  std::map<std::string, std::string> colors;
  for (const std::string& pair : SplitText(text)) {
    // Splits at the first equals sign and drops pairs without one or without an id. Of two pairs
    // with the same id the later wins.
    const std::size_t equals = pair.find('=');
    if (equals != 0 && equals != std::string::npos) colors[pair.substr(0, equals)] = pair.substr(equals + 1);
  }
  return colors;
}

std::string FormatDiskLightColors(const std::map<std::string, std::string>& colors) {
  std::vector<std::string> pairs;
  for (const auto& [id, color] : colors) pairs.push_back(std::string(id).append("=").append(color));
  return JoinWithCommas(pairs);
}

int ParseDuration(std::string_view text) {
  int duration = 0;
  const char* const end = text.data() + text.size();
  // Reading must reach the end, so "500 ms" gives the default. Empty and overflowing texts leave
  // the duration at 0, which the range check refuses.
  const bool whole = std::from_chars(text.data(), end, duration).ptr == end;
  return whole && duration >= 1 && duration <= kLongestDurationMs ? duration : kDefaultDiskLightDurationMs;
}

// A disk without a stored colour, or with a key that no colour has, falls back to colour 0.
int StoredColor(const DiskLightsSettings& settings, const std::string& id) {
  const auto stored = settings.colors.find(id);
  for (int color = 0; stored != settings.colors.end() && color < std::ssize(kDiskLightColors); ++color) {
    if (stored->second == kDiskLightColors[color].key) return color;
  }
  return 0;
}

}  // namespace

// The keys for single disks are read first. A list found afterwards replaces what they gave
// instead of adding to it, even when the list is empty.
DiskLightsSettings LoadDiskLightsSettings(const TextMap& texts) {
  DiskLightsSettings settings;
  for (const auto& [key, value] : texts) {
    if (key.starts_with(kLegacyEnabledPrefix) && value == "true") {
      settings.monitored.insert(key.substr(kLegacyEnabledPrefix.size()));
    }
    if (key.starts_with(kLegacyColorPrefix)) settings.colors[key.substr(kLegacyColorPrefix.size())] = value;
  }
  if (const std::string* text = Find(texts, kMonitored)) {
    const std::vector<std::string> ids = SplitText(*text);
    settings.monitored = std::set(ids.begin(), ids.end());
  }
  if (const std::string* text = Find(texts, kColors)) settings.colors = ParseDiskLightColors(*text);
  if (const std::string* text = Find(texts, kOrder)) settings.order = SplitText(*text);
  if (const std::string* text = Find(texts, kDuration)) settings.durationMs = ParseDuration(*text);

  const bool has_legacy = std::ranges::any_of(texts, IsLegacyEntry);
  const bool has_any = std::ranges::any_of(kRenamedKeys, [&](const RenamedKey& key) { return Find(texts, key); });
  const auto initialized = texts.find(ui::kDiskLightsInitialized.key);
  // Keys of an earlier form count as initialized whatever the flag says. Current keys without the
  // flag do not, but they are still marked for saving.
  settings.initialized = has_legacy || (initialized != texts.end() && initialized->second == "true");
  settings.needsSave = has_legacy || (initialized == texts.end() && has_any);
  return settings;
}

void SaveDiskLightsSettings(const DiskLightsSettings& settings, TextMap& texts) {
  texts[std::string(ui::kDiskLightsInitialized.key)] = settings.initialized ? "true" : "false";
  texts[std::string(kMonitored.current)] = JoinWithCommas(settings.monitored);
  texts[std::string(kColors.current)] = FormatDiskLightColors(settings.colors);
  texts[std::string(kOrder.current)] = JoinWithCommas(settings.order);
  texts[std::string(kDuration.current)] = std::to_string(settings.durationMs);
  std::erase_if(texts, IsLegacyEntry);
}

bool ApplySettingsToLamps(const DiskLightsSettings& settings, std::vector<DiskLight>& lamps) {
  const auto place = [&](const DiskLight& lamp) { return std::ranges::find(settings.order, lamp.disk.id); };
  bool knows_a_disk = false;
  for (DiskLight& lamp : lamps) {
    lamp.monitored = settings.initialized && settings.monitored.contains(lamp.disk.id);
    lamp.color = StoredColor(settings, lamp.disk.id);
    lamp.previous.reset();
    lamp.litUntil.reset();
    knows_a_disk |= lamp.monitored || place(lamp) != settings.order.end();
  }
  // Disks missing from the order get its end as their place, so they come last, by disk number:
  // the order b, a with disks a, b, c gives b, a, c.
  std::ranges::sort(lamps, {}, [&](const DiskLight& lamp) { return std::pair(place(lamp), lamp.disk.number); });

  // The lamps are sorted by now, so the fallback goes to the first in the stored order.
  // Uninitialized settings get it even if they list these disks, since the loop left every lamp
  // unmonitored.
  if (lamps.empty() || (settings.initialized && knows_a_disk)) return settings.needsSave;
  lamps.front().monitored = true;
  return true;
}

// Present disks overwrite their entries. Absent ones keep theirs but move behind the present ones
// in the order: x, a, b with lamps b, a becomes b, a, x.
DiskLightsSettings SettingsOfLamps(DiskLightsSettings before, const std::vector<DiskLight>& lamps, int duration_ms) {
  DiskLightsSettings settings{.initialized = true,
                              .durationMs = duration_ms,
                              .monitored = std::move(before.monitored),
                              .colors = std::move(before.colors)};
  for (const DiskLight& lamp : lamps) {
    const std::string& id = lamp.disk.id;
    settings.order.push_back(id);
    settings.colors[id] = kDiskLightColors[lamp.color].key;
    if (lamp.monitored) {
      settings.monitored.insert(id);
    } else {
      settings.monitored.erase(id);
    }
    std::erase(before.order, id);
  }
  settings.order.insert(settings.order.end(), before.order.begin(), before.order.end());
  return settings;
}

namespace {

// The lamps' time as the settings give it, when it is one that the lamps offer.
int ActiveDuration(const DiskLightsSettings& settings, int otherwise_ms) {
  // Loading admits any number from 1 to 9999, so whether the duration is on offer is checked here.
  return std::ranges::count(kDiskLightDurationsMs, settings.durationMs) > 0 ? settings.durationMs : otherwise_ms;
}

const std::string& IdOf(const DiskLight& lamp) { return lamp.disk.id; }

const DiskLight* LampOf(const std::vector<DiskLight>& lamps, const std::string& id) {
  const auto found = std::ranges::find(lamps, id, IdOf);
  return found == lamps.end() ? nullptr : &*found;
}

std::vector<std::string> IdsOf(const std::vector<DiskLight>& lamps) {
  std::vector<std::string> ids;
  for (const DiskLight& lamp : lamps) ids.push_back(lamp.disk.id);
  return ids;
}

}  // namespace

// Takes the lamps by value, because applying the settings sorts and resets them.
void StoreLampsFound(TextMap& texts, std::vector<DiskLight> lamps, int duration_ms) {
  const DiskLightsSettings stored = LoadDiskLightsSettings(texts);
  if (!ApplySettingsToLamps(stored, lamps)) return;
  SaveDiskLightsSettings(SettingsOfLamps(stored, lamps, ActiveDuration(stored, duration_ms)), texts);
}

void StoreLampsChosen(TextMap& texts, const std::vector<DiskLight>& shown, int shown_duration_ms,
                      const std::vector<DiskLight>& chosen, int chosen_duration_ms) {
  const DiskLightsSettings stored = LoadDiskLightsSettings(texts);
  std::vector<DiskLight> lamps = shown;  // as these settings show them
  // The result does not matter here, as the choice is saved in any case.
  ApplySettingsToLamps(stored, lamps);
  // Each property is taken over only if the user changed it. When the user picked a new colour and
  // the stored settings meanwhile stopped monitoring that disk, the colour is taken and the lamp
  // stays unmonitored.
  for (DiskLight& lamp : lamps) {
    const DiskLight* was = LampOf(shown, lamp.disk.id);
    const DiskLight* is = LampOf(chosen, lamp.disk.id);
    if (!was || !is) continue;
    if (is->monitored != was->monitored) lamp.monitored = is->monitored;
    if (is->color != was->color) lamp.color = is->color;
  }
  // The stored order holds unless the user moved something. Disks missing from the chosen list
  // sort last and keep their stored order among themselves, which needs the stable sort.
  if (IdsOf(chosen) != IdsOf(shown)) {
    std::ranges::stable_sort(lamps, {},
                             [&](const DiskLight& lamp) { return std::ranges::find(chosen, IdOf(lamp), IdOf); });
  }
  // A duration the user left alone yields to the stored one.
  const int duration_ms =
      chosen_duration_ms != shown_duration_ms ? chosen_duration_ms : ActiveDuration(stored, shown_duration_ms);
  SaveDiskLightsSettings(SettingsOfLamps(stored, lamps, duration_ms), texts);
}

}  // namespace zorv::host
