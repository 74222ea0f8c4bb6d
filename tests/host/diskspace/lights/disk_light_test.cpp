/*
 * Checks when a single lamp lights and goes out, and how lamp settings pass between stored texts
 * and the lamps of the disks found. Settings are loaded from a text map, applied to lamps and
 * saved back, and the tests compare the whole map. Ids of disks that are not present have to
 * survive this round trip.
 */
#include "host/diskspace/lights/disk_light.h"

#include <gtest/gtest.h>

#include "host/diskspace/lights/disk_lights_settings.h"

namespace zorv::host {
namespace {

using TextMap = AppSettings::TextMap;

std::vector<DiskLight> Lamps(std::initializer_list<const char*> ids) {
  std::vector<DiskLight> lamps;
  for (const char* id : ids) lamps.push_back({.disk = {.number = static_cast<std::uint32_t>(lamps.size()), .id = id}});
  return lamps;
}

// The stored texts after these disks were found.
TextMap AfterStart(TextMap texts, std::vector<DiskLight> lamps) {
  const DiskLightsSettings settings = LoadDiskLightsSettings(texts);
  // The texts are saved only if applying the settings reports a change, so known disks leave the
  // map as it was.
  if (ApplySettingsToLamps(settings, lamps)) {
    SaveDiskLightsSettings(SettingsOfLamps(settings, lamps, settings.durationMs), texts);
  }
  return texts;
}

TextMap Stored(const char* monitored, const char* colors, const char* order, const char* duration = "35") {
  return {{"diskLights.initialized", "true"},
          {"diskLights.monitored", monitored},
          {"diskLights.colors", colors},
          {"diskLights.order", order},
          {"diskLights.durationMs", duration}};
}

TEST(DiskLight, LightsWhenACounterMovesAndSmoothsTheRates) {
  DiskLight lamp;
  EXPECT_FALSE(lamp.ApplySample({"", {500, 500}, 1000}, 1000, 35));
  EXPECT_FALSE(lamp.ApplySample({"", {500, 500}, 1050}, 1050, 35));
  // 1000 bytes in 50 ms are 20000 per second. The smoothed rate starts at 0 and takes 15% of that,
  // which gives 3000.
  EXPECT_TRUE(lamp.ApplySample({"", {500, 1500}, 1100}, 1110, 35));
  EXPECT_DOUBLE_EQ(lamp.writeRate, 3000);
  EXPECT_EQ(lamp.readRate, 0);

  EXPECT_FALSE(lamp.ApplySample({"", {0, 0}, 1130}, 1130, 35));  // remounted: it stays lit, and gives no rate
  EXPECT_DOUBLE_EQ(lamp.writeRate, 3000);
  // The sample at 1130 renewed the light although its counters fell, so it lasts until 1130 + 35 =
  // 1165. Counted from 1110 it would have ended at 1145.
  EXPECT_FALSE(lamp.Expire(1164));
  EXPECT_TRUE(lamp.Expire(1165));
  EXPECT_FALSE(lamp.IsLit());
}

TEST(DiskLightsSettings, GiveTheFirstDiskALampOnlyWhereNoDiskIsKnown) {
  EXPECT_EQ(AfterStart({}, {}), TextMap());
  EXPECT_EQ(AfterStart({}, Lamps({"b", "a"})), Stored("b", "a=red,b=red", "b,a"));
  // None of the disks found is known, so the first gets a lamp, while the absent `x` keeps its
  // lamp, colour and place.
  EXPECT_EQ(AfterStart(Stored("x", "x=blue", "x"), Lamps({"a"})), Stored("a,x", "a=red,x=blue", "a,x"));
  // `a` is known from the order alone, so the empty choice of lamps is respected.
  EXPECT_EQ(AfterStart(Stored("", "", "a"), Lamps({"a"})), Stored("", "", "a"));
}

// Settings that the lamps were not shown from, as a file that could be read only later: they keep all but the choice.
TEST(DiskLightsSettings, TakeWhatTheUserChangedAndKeepTheRest) {
  const TextMap file = Stored("b", "a=green,b=blue,c=amber", "b,a,c", "50");
  TextMap found = file;
  StoreLampsFound(found, Lamps({"a", "b"}), kDefaultDiskLightDurationMs);
  EXPECT_EQ(found, file) << "it knows these disks";

  std::vector<DiskLight> shown = Lamps({"a", "b"});
  ApplySettingsToLamps(LoadDiskLightsSettings({}), shown);
  std::vector<DiskLight> chosen = shown;
  chosen[1].color = 2;
  TextMap later = file;
  StoreLampsChosen(later, shown, kDefaultDiskLightDurationMs, chosen, kDefaultDiskLightDurationMs);
  // Only the colour of `b` differs between shown and chosen. The file's own lamps, order and
  // duration stay, even where the shown lamps differ from them.
  EXPECT_EQ(later, Stored("b", "a=green,b=yellow,c=amber", "b,a,c", "50"));

  std::swap(chosen[0], chosen[1]);
  TextMap shown_from;
  StoreLampsChosen(shown_from, shown, kDefaultDiskLightDurationMs, chosen, 25);
  EXPECT_EQ(shown_from, Stored("a", "a=red,b=yellow", "b,a", "25")) << "what was shown is taken whole";
}

TEST(DiskLightsSettings, RewriteBothEarlierForms) {
  // Empty ids are dropped, a missing or unknown colour becomes red, and the last of two colours
  // for `a` wins. The order puts known disks that are present first, then new ones, then the
  // absent `gone`.
  EXPECT_EQ(AfterStart({{"diskLightsMonitored", ",a,,c,"},
                        {"diskLightsColors", "a=green,=blue,b,c=Pink,a=amber"},
                        {"diskLightsOrder", "gone,c"},
                        {"diskLightsDurationMs", "50"}},
                       Lamps({"a", "b", "c"})),
            Stored("a,c", "a=amber,b=red,c=red", "c,a,b,gone", "50"));
  EXPECT_EQ(
      AfterStart({{"diskLights.enabled.a", "false"}, {"diskLights.enabled.b", "true"}, {"diskLights.color.b", "blue"}},
                 Lamps({"a", "b"})),
      Stored("b", "a=red,b=blue", "a,b"));
}

TEST(DiskLightsSettings, RefuseADurationThatIsNoPlainNumberInRange) {
  // Signs, spaces, units, an empty text and numbers out of range all lead to the default of 35.
  for (const char* text : {"", "0", "10000", "+50", "-5", " 50", "50ms", "99999999999"}) {
    EXPECT_EQ(LoadDiskLightsSettings(Stored("", "", "", text)).durationMs, 35) << text;
  }
}

}  // namespace
}  // namespace zorv::host
