/*
 * Skin texts are parsed from strings, without files, and the results compared with exact values. A
 * fault in the envelope, such as its size, format, id or name, refuses the skin. A fault further
 * in costs only the member concerned, which is clamped, dropped or left at the value that a
 * default SkinDescription has.
 */
#include "host/settings/skins/skin_description.h"

#include <gtest/gtest.h>

namespace zorv::host {
namespace {

using enum SkinChannelKind;

// The envelope ends in a comma, so members must not be empty. A text that is refused leaves no
// description, and value() then throws, which fails the test.
SkinDescription Parse(const std::string& members, bool pictures_allowed = true) {
  return ParseSkinDescription(R"({"format":1,"id":"a","name":"A",)" + members + "}", pictures_allowed)
      .description.value();
}

TEST(SkinDescription, OnlyTheEnvelopeRefusesASkin) {
  using enum SkinParseStatus;
  // Spaces after the closing brace are still valid JSON, so the length is the only thing that
  // differs between the text that just passes and the one a byte longer.
  const auto padded = [](std::size_t size) {
    std::string text = R"({"format":1,"id":"a","name":"A"})";
    text.resize(size, ' ');
    return text;
  };
  // Metrics and meters of the wrong type do not refuse the first skin, and 1.0 counts as 1 where
  // 1.5 does not. A repeated key makes the text no JSON object at all. The text with format 2 has
  // no id or name either, yet it is reported as unsupported: the format is judged first.
  const std::pair<std::string, SkinParseStatus> cases[] = {
      {R"({"format":1.0,"id":"A.b_9-","name":"A","metrics":7,"meters":[]})", kOk},
      {padded(kMaxSkinTextBytes), kOk},
      {padded(kMaxSkinTextBytes + 1), kInvalid},
      {"[]", kNotJsonObject},
      {R"({"format":1,"id":"a","id":"a","name":"A"})", kNotJsonObject},
      {R"({"format":2})", kUnsupportedFormat},
      {R"({"format":1.5,"id":"a","name":"A"})", kInvalid},
      {R"({"format":"1","id":"a","name":"A"})", kInvalid},
      {R"({"format":1,"id":"a b","name":"A"})", kInvalid},
      {R"({"format":1,"id":"a","name":""})", kInvalid},
      {R"({"format":1,"id":"a","name":")" + std::string(65, 'n') + "\"}", kInvalid}};
  for (const auto& [text, status] : cases)
    EXPECT_EQ(ParseSkinDescription(text, true).status, status) << text.substr(0, 80);
}

TEST(SkinDescription, ReadsColours) {
  // Short forms double each digit, so 0f08 becomes 00, FF, 00 with an alpha of 88. The colour is
  // held with blue in the high byte, which turns 112233 into 0x332211.
  EXPECT_EQ(ParseSkinColour("#0f08"), (PopoutColour{0x00FF00, 0x88}));
  EXPECT_EQ(ParseSkinColour("#112233"), (PopoutColour{0x332211, 0xFF}));
  EXPECT_EQ(ParseSkinColour("CLEAR"), (PopoutColour{0, 0}));
  for (const char* text : {"", "#", "none", "112233", "#12345", "#1234567", "#11223g", "#-1223344", "#0x1122"}) {
    EXPECT_FALSE(ParseSkinColour(text)) << text;
  }
}

TEST(SkinDescription, ClampsNumbersAndKeepsDefaultsForWhatItCannotUse) {
  const SkinDescription skin = Parse(R"(
    "quadrants":["gpu","gpu","power",3,"cpu"],
    "metrics":{"padding":99,"cornerRadius":"x","frameInset":300},
    "shape":{"kind":"PILL","sides":2.5,"rotation":-400,"points":[[2,-1],[1],["0",0],[0.5,0.25,9]]},
    "surfaces":{"window":{"gradient":[1,"#f00"]},"header":{"gradient":[]},"tile":{"gradient":["#000","#fff","#f00"]},
                "windowStroke":"none","headerRule":4},
    "typography":{"row":{"size":1,"weight":"ULTRALIGHT","design":"Mono"},"title":{"weight":"odd"},"titleTracking":10},
    "glow":{"window":{},"tile":{"radius":0},"text":true},
    "meters":{"style":"Gauge","split":1e12,"inset":{"top":4}})");
  const SkinDescription classic;
  // A repeated entry counts once, and those that name no usable channel are dropped.
  EXPECT_EQ(skin.quadrants, (std::vector{kGpu, kCpu}));
  EXPECT_EQ(skin.padding, 24);
  EXPECT_EQ(skin.cornerRadius, 12);
  // A single number sets all four sides, here 300 cut to 240. An object sets the sides it names
  // and leaves the others at 0.
  EXPECT_EQ(skin.frameInset, (SkinInsets{240, 240, 240, 240}));
  EXPECT_EQ(skin.meterInset, (SkinInsets{4, 0, 0, 0}));
  EXPECT_EQ(skin.shape, SkinShapeKind::kCapsule);
  EXPECT_EQ(skin.sides, 3);
  // Whole turns are taken off: -400 + 360 = -40.
  EXPECT_EQ(skin.rotation, -40);
  // [2,-1] is clamped to (1, 0), the pair that is too short and the one with a string are dropped,
  // and the third number of the last is ignored.
  EXPECT_EQ(skin.points, (std::vector<SkinPoint>{{1, 0}, {0.5, 0.25}}));
  // Only one of the two stops is a colour, which leaves a solid fill. Of three good stops, as in
  // the tile, the first two count.
  EXPECT_EQ(skin.windowFill, SolidFill(SkinRgb(0xFF0000)));
  EXPECT_EQ(skin.headerFill, classic.headerFill);
  EXPECT_EQ(skin.tileFill, (PopoutFill{SkinRgb(0), SkinRgb(0xFFFFFF)}));
  EXPECT_EQ(skin.windowStroke, classic.windowStroke);
  EXPECT_FALSE(skin.headerRule);
  EXPECT_EQ(skin.rowFont, (PopoutFont{6, 200, true}));
  EXPECT_EQ(skin.titleFont, (PopoutFont{12, 400}));
  EXPECT_EQ(skin.titleTracking, 6);
  // An empty object turns the glow on with its default radius, whereas a radius of 0 or a value
  // that is no object leaves it off.
  EXPECT_EQ(skin.windowGlow.radius, 6);
  EXPECT_FALSE(skin.tileGlow.IsOn() || skin.textGlow.IsOn());
  EXPECT_EQ(skin.meterStyle, SkinMeterStyle::kBars);
  EXPECT_EQ(skin.split, 1);
  EXPECT_EQ(skin.description, "A");
  EXPECT_EQ(Parse(R"("quadrants":["power"])").quadrants, classic.quadrants);
  // The text is cut between characters: each é takes two bytes in UTF-8, and no half of one may
  // remain.
  EXPECT_EQ(Parse("\"author\":\"" + std::string(63, 'a') + "éé\"").author, std::string(63, 'a'));
}

TEST(SkinDescription, ChannelsDeriveFromTheirAccentAndTheCommonGauge) {
  const SkinDescription skin = Parse(R"("meters":{
    "channels":{"cpu":{"accent":"#f00","gauge":{"arc":"#00f"}},"gpu":{"accent":"#f00","lit":"#0f0"}},
    "gauge":{"majorTicks":9}})");
  EXPECT_EQ(skin.Channel(kCpu).lit, SkinRgb(0xFF0000));
  // Without colours of its own a channel is lit in its accent and unlit in the same colour at
  // alpha 0x1F, about an eighth.
  EXPECT_EQ(skin.Channel(kCpu).unlit, SkinRgb(0xFF0000, 0x1F));
  EXPECT_EQ(skin.Channel(kCpu).gauge.value().majorTicks, 9);
  EXPECT_EQ(skin.Channel(kCpu).gauge.value().arc, SkinRgb(0x0000FF));
  EXPECT_EQ(skin.Channel(kGpu).lit, SkinRgb(0x00FF00));
  // Once lit is given, unlit no longer follows the accent and keeps its default.
  EXPECT_EQ(skin.Channel(kGpu).unlit, SkinStyle{}.Channel(kGpu).unlit);
  EXPECT_FALSE(skin.Channel(kGpu).gauge || skin.gauge.arc);
}

TEST(SkinDescription, PicturesArePlainFilesOfASkinFolder) {
  // Besides paths, these are names that Windows reads differently: streams after a colon, trailing
  // dots and spaces that it strips, and devices, which keep their meaning before an extension, as
  // in com1.x.png.
  for (const char* name : {"", "../a.png", "a\\b.png", "C:a.png", "a.png:s", ".a.png", "a.", "a ", "CON.png",
                           "com1.x.png", "conin$", "a\tb.png", "a*.png"}) {
    EXPECT_FALSE(IsValidSkinPictureName(name)) << name;
  }
  for (const char* name : {"my logo.PNG", "é.png", "com0.png", "console.png"})
    EXPECT_TRUE(IsValidSkinPictureName(name));

  const std::string header = R"("header":{"logo":{"file":"a.png","fit":"Tile","width":200,"height":4}})";
  const SkinPictureRef logo = Parse(header).logo.value();
  EXPECT_EQ(std::tuple(logo.fit, logo.width, logo.height), std::tuple(SkinPictureFit::kTile, 96, 8));
  EXPECT_FALSE(Parse(header, false).logo);
}

}  // namespace
}  // namespace zorv::host
