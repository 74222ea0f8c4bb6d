/*
 * Turns the JSON text of a skin into a description by laying the given values over a copy of the
 * classic skin. The parse entry point checks size, JSON and format number, then hands the root to
 * a builder that checks id and name and passes each section to its own reader. Those readers share
 * a family of small overloads that clamp numbers and leave the target alone when a value is
 * unusable. Some parts, such as insets, glows and the tile gloss, are replaced outright instead,
 * so leaving them out resets them. The colour, file name and truncation helpers at the end keep no
 * state and are also open to other code.
 */
#include "host/settings/skins/skin_description.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "core/json/reader.h"
#include "core/model/lowercase.h"
#include "host/settings/word_list.h"

namespace zorv::host {
namespace {

using core::JsonValue;

constexpr int kSkinFormat = 1;
constexpr std::size_t kMaxNameBytes = 64;
constexpr std::size_t kMaxPictureNameBytes = 128;
constexpr std::size_t kMaxShapePoints = 64;
constexpr float kMaxInset = 240;
constexpr float kDefaultGlowRadius = 6;
constexpr int kRegularWeight = 400;
constexpr std::uint8_t kDerivedUnlitAlpha = 0x1F;

// ReadMeters walks this table to find the channels, so a kind without a word here could not be
// styled, and a second word for a kind would let one entry overwrite the other.
constexpr Word<SkinChannelKind> kChannelWords[] = {
    {"cpu", SkinChannelKind::kCpu},     {"memory", SkinChannelKind::kMemory},
    {"gpu", SkinChannelKind::kGpu},     {"thermal", SkinChannelKind::kThermal},
    {"disk", SkinChannelKind::kDisk},   {"network", SkinChannelKind::kNetwork},
    {"power", SkinChannelKind::kPower}, {"alert", SkinChannelKind::kAlert}};
constexpr Word<SkinShapeKind> kShapeWords[] = {{"circle", SkinShapeKind::kCircle}, {"ellipse", SkinShapeKind::kEllipse},
                                               {"oval", SkinShapeKind::kEllipse},  {"capsule", SkinShapeKind::kCapsule},
                                               {"pill", SkinShapeKind::kCapsule},  {"polygon", SkinShapeKind::kPolygon},
                                               {"path", SkinShapeKind::kPath},     {"mask", SkinShapeKind::kMask}};
constexpr Word<SkinMeterStyle> kStyleWords[] = {{"gauge", SkinMeterStyle::kGauge},
                                                {"rows", SkinMeterStyle::kRows},
                                                {"graph", SkinMeterStyle::kGraph},
                                                {"vertical", SkinMeterStyle::kVertical}};
constexpr Word<SkinPictureFit> kFitWords[] = {
    {"fit", SkinPictureFit::kFit}, {"stretch", SkinPictureFit::kStretch}, {"tile", SkinPictureFit::kTile}};
// There is no word for the regular weight: the font reader uses 400 for words not listed here.
constexpr Word<int> kWeightWords[] = {{"thin", 100},     {"ultralight", 200}, {"light", 300}, {"medium", 500},
                                      {"semibold", 600}, {"bold", 700},       {"heavy", 800}, {"black", 900}};

// A value that holds no string reads as empty text, which is no colour, no valid file name and no
// word in the tables above, so callers need no separate test for it.
std::string_view TextOf(const JsonValue& value) { return value.AsString().value_or(""); }
std::string Lowered(std::string_view text) { return core::LowercaseString(std::string(text)); }

// Each Read leaves its target alone when the value is missing or cannot be used.

void Read(const JsonValue& value, bool& flag) { flag = value.AsBool().value_or(flag); }

// Clamping is done in double, before narrowing, so a huge number cannot overflow the float. An
// opacity of 300 becomes 1.
void Read(const JsonValue& value, float& number, double lowest, double highest) {
  if (const auto given = value.AsDouble()) number = static_cast<float>(std::clamp(*given, lowest, highest));
}

// The range is tested before the cast because converting a double that does not fit an int is
// undefined. So a wild number is ignored while a merely large one is clamped: for sides, 3e9
// changes nothing, 100 gives 24 and 4.5 rounds to 5.
void Read(const JsonValue& value, int& number, int lowest, int highest) {
  using Limits = std::numeric_limits<std::int32_t>;
  const auto given = value.AsDouble();
  if (given && *given >= Limits::min() && *given <= Limits::max()) {
    number = std::clamp(static_cast<int>(std::round(*given)), lowest, highest);
  }
}

std::optional<PopoutColour> ColourOf(const JsonValue& value) { return ParseSkinColour(TextOf(value)); }

void Read(const JsonValue& value, PopoutColour& colour) { colour = ColourOf(value).value_or(colour); }

// An unusable colour never clears one that is already set, so a skin cannot remove an optional
// colour by giving a bad value.
void Read(const JsonValue& value, std::optional<PopoutColour>& colour) {
  if (const auto given = ColourOf(value)) colour = given;
}

// Accepts a plain colour or an object with a gradient list. Only the first two usable stops count:
// "#000", "oops", "#FFF" gives black at the top and white at the other end. A single usable stop
// gives a solid fill, and none gives nothing.
std::optional<PopoutFill> ParseSkinFill(const JsonValue& value) {
  if (const auto solid = ColourOf(value)) return SolidFill(*solid);
  std::optional<PopoutFill> fill;
  for (const JsonValue& stop : value["gradient"].Elements()) {
    const auto colour = ColourOf(stop);
    if (colour && fill) return PopoutFill{fill->top, *colour};
    if (colour) fill = SolidFill(*colour);
  }
  return fill;
}

void Read(const JsonValue& value, PopoutFill& fill) { fill = ParseSkinFill(value).value_or(fill); }

// A missing weight or design keeps what the font had, but an unknown word does not: it resets the
// weight to regular or turns monospacing off.
void Read(const JsonValue& value, PopoutFont& font) {
  Read(value["size"], font.size, 6, 24);
  if (const auto weight = value["weight"].AsString()) {
    font.weight = ValueOfWord<int>(kWeightWords, Lowered(*weight)).value_or(kRegularWeight);
  }
  if (const auto design = value["design"].AsString()) {
    font.monospaced = Lowered(*design) == "monospaced" || Lowered(*design) == "mono";
  }
}

// A bare number applies to all four sides, while an object names them one by one and leaves the
// others at 0. So 10 gives 10 all round, and an object with just top at 10 gives 10, 0, 0, 0.
// Defaults from the classic skin are not consulted.
SkinInsets ParseSkinInsets(const JsonValue& value) {
  const auto side = [&](std::string_view name) {
    float length = 0;
    Read(value.AsObject() ? value[name] : value, length, 0, kMaxInset);
    return length;
  };
  return {side("top"), side("bottom"), side("leading"), side("trailing")};
}

// An object without a usable radius gets 6, and one without a usable colour keeps the colour
// empty. Anything but an object gives a default glow.
PopoutGlow ParseSkinGlow(const JsonValue& value) {
  if (!value.AsObject()) return {};
  PopoutGlow glow{ColourOf(value["color"]), kDefaultGlowRadius};
  Read(value["radius"], glow.radius, 0, 24);
  return glow;
}

// The file name is checked here, before it is stored, which is what lets SkinPictureRef promise a
// valid name. Placement stays at its defaults.
std::optional<SkinPictureRef> NamedPicture(const JsonValue& value) {
  const std::string_view file = TextOf(value["file"]);
  if (!IsValidSkinPictureName(file)) return std::nullopt;
  return SkinPictureRef{{}, std::string(file)};
}

// Without a valid file name the rest is not read. An unknown fit means fill, and a missing opacity
// means 1.
std::optional<SkinPictureRef> ParseSkinPictureRef(const JsonValue& value) {
  std::optional<SkinPictureRef> picture = NamedPicture(value);
  if (!picture) return std::nullopt;
  picture->fit = ValueOfWord<SkinPictureFit>(kFitWords, Lowered(TextOf(value["fit"]))).value_or(SkinPictureFit::kFill);
  Read(value["opacity"], picture->opacity, 0, 1);
  return picture;
}

void ReadPictures(const JsonValue& root, SkinDescription& skin) {
  // The mask takes just its file name from the shape section, so a fit or opacity written there
  // has no effect.
  skin.mask = NamedPicture(root["shape"]);
  skin.windowImage = ParseSkinPictureRef(root["surfaces"]["windowImage"]);
  skin.headerImage = ParseSkinPictureRef(root["surfaces"]["headerImage"]);
  const JsonValue& logo = root["header"]["logo"];
  skin.logo = ParseSkinPictureRef(logo);
  // Width and height are read for the logo alone. Either one left out stays at the placement
  // default of 24 by 18.
  if (skin.logo) {
    Read(logo["width"], skin.logo->width, 8, 96);
    Read(logo["height"], skin.logo->height, 8, 24);
  }
}

// Keeps the order of the list, drops repeats, and drops kinds that compare above kNetwork. The
// comparison relies on the order of the SkinChannelKind values, so reordering them changes what is
// allowed here.
void ReadQuadrants(const JsonValue& list, SkinStyle& skin) {
  std::vector<SkinChannelKind> kinds;
  for (const JsonValue& element : list.Elements()) {
    const auto kind = ValueOfWord<SkinChannelKind>(kChannelWords, TextOf(element));
    if (kind && *kind <= SkinChannelKind::kNetwork && std::ranges::count(kinds, *kind) == 0) kinds.push_back(*kind);
  }
  // A list with no usable entry keeps the default quadrants, so a skin cannot empty them.
  if (!kinds.empty()) skin.quadrants = std::move(kinds);
}

void ReadMetrics(const JsonValue& metrics, SkinStyle& skin) {
  Read(metrics["cornerRadius"], skin.cornerRadius, 0, 40);
  Read(metrics["borderWidth"], skin.borderWidth, 0, 3);
  Read(metrics["padding"], skin.padding, 0, 24);
  Read(metrics["headerBottomPadding"], skin.headerBottomPadding, 0, 24);
  Read(metrics["headerGap"], skin.headerGap, 0, 24);
  Read(metrics["sectionSpacing"], skin.sectionSpacing, 0, 24);
  Read(metrics["tileCornerRadius"], skin.tileCornerRadius, 0, 24);
  Read(metrics["tileStrokeWidth"], skin.tileStrokeWidth, 0, 3);
  Read(metrics["badgeCornerRadius"], skin.badgeCornerRadius, 0, 12);
  // Unlike the metrics above, this is assigned outright: without a frameInset every side becomes
  // 0.
  skin.frameInset = ParseSkinInsets(metrics["frameInset"]);
}

void ReadShape(const JsonValue& shape, SkinStyle& skin) {
  skin.shape = ValueOfWord<SkinShapeKind>(kShapeWords, Lowered(TextOf(shape["kind"]))).value_or(skin.shape);
  Read(shape["sides"], skin.sides, 3, 24);
  // The remainder keeps its sign, so 450 becomes 90 and -450 becomes -90. A missing rotation is 0.
  skin.rotation = static_cast<float>(std::fmod(shape["rotation"].AsDouble().value_or(0), 360));
  for (const JsonValue& element : shape["points"].Elements()) {
    const std::span pair = element.Elements();
    // Both coordinates are checked before a point is added, so a bad pair is skipped whole and
    // never leaves a half-read point. Elements after the second are ignored.
    if (pair.size() < 2 || !pair[0].AsDouble() || !pair[1].AsDouble()) continue;
    SkinPoint& point = skin.points.emplace_back();
    Read(pair[0], point.x, 0, 1);
    Read(pair[1], point.y, 0, 1);
    // Tested after each single append, so the count cannot step over the limit. Later points are
    // dropped without refusing the skin.
    if (skin.points.size() == kMaxShapePoints) break;
  }
}

void ReadSurfaces(const JsonValue& surfaces, SkinStyle& skin) {
  Read(surfaces["window"], skin.windowFill);
  Read(surfaces["windowStroke"], skin.windowStroke);
  Read(surfaces["header"], skin.headerFill);
  Read(surfaces["headerRule"], skin.headerRule);
  Read(surfaces["tile"], skin.tileFill);
  Read(surfaces["tileStroke"], skin.tileStroke);
  Read(surfaces["badgeStroke"], skin.badgeStroke);
  // Assigned outright, so a missing or unusable gloss means no gloss, whatever the starting
  // description held.
  skin.tileGloss = ParseSkinFill(surfaces["tileGloss"]);
}

void ReadTypography(const JsonValue& typography, SkinStyle& skin) {
  Read(typography["title"], skin.titleFont);
  Read(typography["heading"], skin.headingFont);
  Read(typography["label"], skin.labelFont);
  Read(typography["value"], skin.valueFont);
  Read(typography["row"], skin.rowFont);
  Read(typography["rowValue"], skin.rowValueFont);
  Read(typography["auxLine"], skin.auxLineFont);
  Read(typography["titleTracking"], skin.titleTracking, -2, 6);
}

void ReadInk(const JsonValue& ink, SkinStyle& skin) {
  Read(ink["title"], skin.titleInk);
  Read(ink["primary"], skin.primaryInk);
  Read(ink["secondary"], skin.secondaryInk);
  Read(ink["control"], skin.controlInk);
  Read(ink["badge"], skin.badgeInk);
  Read(ink["grip"], skin.gripInk);
  Read(ink["rule"], skin.ruleInk);
}

// The gauge comes in by value and serves as the starting point: what `value` leaves out stays as
// in the gauge passed in, and the caller's own is untouched.
PopoutGaugeParts ParseSkinGaugeParts(const JsonValue& value, PopoutGaugeParts gauge) {
  Read(value["face"], gauge.face);
  // The face is read into the edge too, so a skin that gives just a face gets a matching edge. The
  // faceEdge line has to come after this one to be able to override it.
  Read(value["face"], gauge.faceEdge);
  Read(value["faceEdge"], gauge.faceEdge);
  Read(value["bezel"], gauge.bezel);
  Read(value["bezelWidth"], gauge.bezelWidth, 0, 6);
  Read(value["majorTick"], gauge.majorTick);
  Read(value["minorTick"], gauge.minorTick);
  Read(value["majorTicks"], gauge.majorTicks, 2, 13);
  Read(value["minorPerMajor"], gauge.minorPerMajor, 1, 10);
  Read(value["track"], gauge.track);
  Read(value["trackWidth"], gauge.trackWidth, 0, 8);
  Read(value["arc"], gauge.arc);
  Read(value["arcWidth"], gauge.arcWidth, 0, 8);
  Read(value["needle"], gauge.needle);
  Read(value["cap"], gauge.cap);
  Read(value["text"], gauge.text);
  Read(value["value"], gauge.valueFont);
  Read(value["glass"], gauge.glass);
  Read(value["startAngle"], gauge.startAngle, -360, 360);
  Read(value["sweepAngle"], gauge.sweepAngle, 90, 330);
  return gauge;
}

void ReadChannel(const JsonValue& value, const PopoutGaugeParts& common_gauge, PopoutChannel& channel) {
  if (const auto accent = ColourOf(value["accent"])) {
    // An accent also lights the channel, so it must be applied before `lit` and `unlit` are read,
    // or it would overwrite them.
    channel.accent = channel.lit = *accent;
    // The dim colour is the accent at an alpha of 31 out of 255, about 12 percent. It is derived
    // only when the skin gives no usable `lit`; with one, the channel keeps its earlier `unlit`
    // unless the skin sets that as well.
    if (!ColourOf(value["lit"])) channel.unlit = {accent->color, kDerivedUnlitAlpha};
  }
  Read(value["lit"], channel.lit);
  Read(value["unlit"], channel.unlit);
  // A channel's own gauge starts from the common one, so it need only list its differences.
  // Without a gauge object the channel's gauge is left as it was.
  if (value["gauge"].AsObject()) channel.gauge = ParseSkinGaugeParts(value["gauge"], common_gauge);
}

void ReadMeters(const JsonValue& meters, SkinStyle& skin) {
  skin.meterStyle = ValueOfWord<SkinMeterStyle>(kStyleWords, TextOf(meters["style"])).value_or(skin.meterStyle);
  Read(meters["columns"], skin.columns, 1, 2);
  Read(meters["auxiliary"], skin.auxiliary);
  Read(meters["positionalPalette"], skin.positionalPalette);
  Read(meters["flat"], skin.flat);
  Read(meters["split"], skin.split, 1, 8);
  skin.meterInset = ParseSkinInsets(meters["inset"]);
  Read(meters["ground"], skin.ground);
  Read(meters["graph"]["showsGrid"], skin.showsGrid);
  Read(meters["graph"]["height"], skin.graphHeight, 16, 120);
  // Must come before the channels, which build their own gauges on this result.
  skin.gauge = ParseSkinGaugeParts(meters["gauge"], skin.gauge);
  // The kind's numeric value is the index into `channels`, so the array needs a slot for each kind
  // in the table.
  for (const auto& [name, kind] : kChannelWords) {
    ReadChannel(meters["channels"][name], skin.gauge, skin.channels[static_cast<std::size_t>(kind)]);
  }
}

bool IsValidName(std::string_view name) { return !name.empty() && name.size() <= kMaxNameBytes; }

// Lowercasing serves the test alone. The id is stored as written, so ids that differ only in case
// are different ids.
bool IsValidId(std::string_view id) {
  return IsValidName(id) && Lowered(id).find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789._-") == id.npos;
}

std::optional<SkinDescription> BuildSkinDescription(const JsonValue& root, bool pictures_allowed) {
  SkinDescription skin = DefaultSkinDescription();
  skin.id = TextOf(root["id"]);
  skin.name = TextOf(root["name"]);
  // Both fields were just overwritten, so a missing id or name is empty here and refuses the skin
  // instead of passing as the classic one. They are refused when too long, while the texts below
  // are cut to length.
  if (!IsValidId(skin.id) || !IsValidName(skin.name)) return std::nullopt;

  skin.author = TruncateUtf8(TextOf(root["author"]), kMaxNameBytes);
  skin.description = TruncateUtf8(root["description"].AsString().value_or(skin.name), 200);
  skin.symbol = TruncateUtf8(root["symbol"].AsString().value_or("paintbrush"), 128);
  skin.headerTitle = TruncateUtf8(TextOf(root["header"]["title"]), 32);
  skin.titleShown = !root["header"]["hideTitle"].AsBool().value_or(false);
  skin.windowGlow = ParseSkinGlow(root["glow"]["window"]);
  skin.tileGlow = ParseSkinGlow(root["glow"]["tile"]);
  skin.textGlow = ParseSkinGlow(root["glow"]["text"]);
  ReadQuadrants(root["quadrants"], skin);
  ReadMetrics(root["metrics"], skin);
  ReadShape(root["shape"], skin);
  ReadSurfaces(root["surfaces"], skin);
  ReadTypography(root["typography"], skin);
  ReadInk(root["ink"], skin);
  ReadMeters(root["meters"], skin);
  // Without permission the picture fields stay empty, as in the default description, and nothing
  // tells the caller that the skin named any.
  if (pictures_allowed) ReadPictures(root, skin);
  return skin;
}

// Expects a lowercase name without its extension. Ports run from 1 to 9, so com1 matches while
// com0 and com10 do not.
bool IsDeviceName(std::string_view stem) {
  constexpr std::string_view kDevices[] = {"con", "prn", "aux", "nul", "conin$", "conout$"};
  const bool is_port =
      stem.size() == 4 && (stem.starts_with("com") || stem.starts_with("lpt")) && stem[3] >= '1' && stem[3] <= '9';
  return is_port || std::ranges::count(kDevices, stem) != 0;
}

}  // namespace

SkinParseResult ParseSkinDescription(std::string_view text, bool pictures_allowed) {
  if (text.size() > kMaxSkinTextBytes) return {SkinParseStatus::kInvalid};
  const std::optional<JsonValue> root = core::ParseJson(text).value;
  if (!root || !root->AsObject()) return {SkinParseStatus::kNotJsonObject};

  const std::optional<std::int32_t> format = (*root)["format"].AsInt();
  if (!format) return {SkinParseStatus::kInvalid};
  // Checked before the other fields, so a skin in another format is reported as such, with its
  // number, and not as merely invalid.
  if (*format != kSkinFormat) return {SkinParseStatus::kUnsupportedFormat, format};

  std::optional<SkinDescription> description = BuildSkinDescription(*root, pictures_allowed);
  // Braced initialisers are evaluated left to right, so the status is settled before the
  // description is moved away.
  return {description ? SkinParseStatus::kOk : SkinParseStatus::kInvalid, format, std::move(description)};
}

// Takes the word clear in any case, or # followed by 3, 4, 6 or 8 hex digits, with alpha last.
// Without alpha the colour is opaque.
std::optional<PopoutColour> ParseSkinColour(std::string_view text) {
  if (Lowered(text) == "clear") return PopoutColour{0, 0};
  if (!text.starts_with('#')) return std::nullopt;
  text.remove_prefix(1);

  // Short forms double each digit: #1AF becomes 11AAFF and then 11AAFFFF. Other lengths fail the
  // check for 8 digits, as 5 stays 5 and 2 becomes 4.
  const std::size_t repeat = text.size() <= 4 ? 2 : 1;
  std::string digits;
  for (const char digit : text) digits.append(repeat, digit);
  if (digits.size() == 6) digits += "FF";
  if (digits.size() != 8) return std::nullopt;

  std::uint32_t rgba = 0;
  const char* end = digits.data() + digits.size();
  // Parsing stops at the first character that is not a hex digit, so anything short of the end
  // means the text is no colour.
  if (std::from_chars(digits.data(), end, rgba, 16).ptr != end) return std::nullopt;
  // For 11AAFF80 this passes 11AAFF as the colour and 80 as the alpha.
  return SkinRgb(rgba >> 8, rgba & 0xFF);
}

bool IsValidSkinPictureName(std::string_view name) {
  if (name.empty() || name.size() > kMaxPictureNameBytes) return false;
  // A leading dot covers the current and parent folder names. Windows drops trailing dots and
  // spaces, so such a name would open a different file from the one written.
  if (name.front() == '.' || name.back() == '.' || name.back() == ' ') return false;
  if (name.find_first_of("\"*/:<>?\\|\x7F") != name.npos) return false;
  // The byte is taken as unsigned because plain char may be signed, and then the bytes of
  // non-ASCII characters would count as control characters.
  if (std::ranges::any_of(name, [](unsigned char byte) { return byte < ' '; })) return false;
  // Windows can treat a device name as the device even with an extension, so the part before the
  // first dot is tested: nul.tar.png is refused as nul.
  return !IsDeviceName(Lowered(name.substr(0, name.find('.'))));
}

// If the cut would fall on a continuation byte, it moves back to the start of that character,
// which is then left out whole. Cutting "aé", three bytes, to 2 gives "a".
std::string TruncateUtf8(std::string_view text, std::size_t max_bytes) {
  // Also guards the loop below, which reads the byte just past the cut and so needs the text to be
  // longer than the limit.
  if (text.size() <= max_bytes) return std::string(text);
  while (max_bytes > 0 && (text[max_bytes] & 0xC0) == 0x80) --max_bytes;
  return std::string(text.substr(0, max_bytes));
}

}  // namespace zorv::host
