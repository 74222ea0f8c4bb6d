/*
 * Turns the text of the settings file into a record and a record into text. The table kTypedKeys
 * binds each known key to a form that reads and writes its field, and both directions walk that
 * table. Reading checks the version first, then the typed keys, and last keeps every other key as
 * JSON text, so that a later write can put it back. Writing renders each member separately,
 * chooses those that fit within the reader's limits, the program's own first, and joins the chosen
 * ones in their original order.
 */
#include "host/settings/settings_json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>
#include <variant>
#include <vector>

#include "core/json/reader.h"
#include "core/json/writer.h"

namespace zorv::host {
namespace {

using core::JsonValue;
using core::JsonWriter;
using core::UpdateSpeed;

// What a value should have been, when its type is wrong.
using TypeError = std::optional<std::string_view>;
// An empty TypeError means that there is no complaint. The others complete the sentence that
// ReadSettings builds, as in "theme must be a string".
constexpr TypeError kAccepted;
constexpr TypeError kNotString = "a string";
constexpr TypeError kNotBoolean = "boolean";
constexpr TypeError kNotNumber = "a number";
constexpr TypeError kNotUnsigned = "an unsigned integer";
constexpr TypeError kNotStringArray = "an array of strings";
constexpr TypeError kNotUnsignedObject = "an object of unsigned integers";

// Each form below reads and writes one kind of key.

struct SchemaVersion {
  static TypeError Read(const JsonValue&, AppSettings&) { return kAccepted; }  // checked before any other key
  static void Write(JsonWriter& writer, const AppSettings&) { writer.WriteInteger(kSettingsSchemaVersion); }
};

// The form holds only which field it serves, so one type covers all the boolean keys and the table
// can be constexpr.
struct Flag {
  bool AppSettings::* field;

  TypeError Read(const JsonValue& value, AppSettings& settings) const {
    const std::optional<bool> flag = value.AsBool();
    if (!flag) return kNotBoolean;
    settings.*field = *flag;
    return kAccepted;
  }
  void Write(JsonWriter& writer, const AppSettings& settings) const { writer.WriteBool(settings.*field); }
};

struct Text {
  std::string AppSettings::* field;

  TypeError Read(const JsonValue& value, AppSettings& settings) const {
    const std::optional<std::string_view> text = value.AsString();
    if (!text) return kNotString;
    // The assignment copies the characters, so the record does not depend on the parsed document.
    // Any string is taken, an empty one too.
    settings.*field = *text;
    return kAccepted;
  }
  void Write(JsonWriter& writer, const AppSettings& settings) const { writer.WriteString(settings.*field); }
};

template <typename T>
struct Choice {
  T AppSettings::* field;
  WordList<T> words;
  std::string_view otherwise;  // written for a value that has no word

  TypeError Read(const JsonValue& value, AppSettings& settings) const {
    const std::optional<std::string_view> word = value.AsString();
    if (!word) return kNotString;
    // An unknown word is not an error: the field keeps what it had, which during ReadSettings is
    // the default. Only a value that is not a string makes the file corrupt.
    settings.*field = ValueOfWord(words, *word).value_or(settings.*field);
    return kAccepted;
  }
  void Write(JsonWriter& writer, const AppSettings& settings) const {
    writer.WriteString(WordOfValue(words, settings.*field).value_or(otherwise));
  }
};

struct Unsigned {
  int AppSettings::* field;
  // Decides which numbers the field may take. It must refuse whatever does not fit an int, because
  // Read casts right after asking it.
  bool (*accepts)(std::uint64_t);

  TypeError Read(const JsonValue& value, AppSettings& settings) const {
    // The type is checked apart from the range: -3 is a number, so it passes here, has no unsigned
    // value below and leaves the field alone instead of making the file corrupt.
    if (!value.AsNumber()) return kNotUnsigned;
    if (const auto number = value.AsUint64(); number && accepts(*number)) settings.*field = static_cast<int>(*number);
    return kAccepted;
  }
  void Write(JsonWriter& writer, const AppSettings& settings) const {
    // A negative field would wrap, -1 becoming 4294967295, which the accepting functions of the
    // table refuse when the file is read again.
    writer.WriteUnsigned(static_cast<std::uint32_t>(settings.*field));
  }
};

template <std::uint64_t Low, std::uint64_t High>
constexpr bool IsBetween(std::uint64_t number) {
  return number >= Low && number <= High;
}
constexpr bool IsFrameRate(std::uint64_t rate) { return rate == 0 || rate == 15 || rate == 30 || rate == 60; }

// A switch that has become a level. It is still written, for earlier versions.
struct LegacySwitch {
  // The field is the one that the successor key also writes. With off 1 and on 11, as for
  // visualBloom, true reads as 11 and false as 1; a level of 5 is written as true, since it is
  // above 1, and only level 1 or less as false.
  int AppSettings::* field;
  std::string_view successor;
  int off;
  int on;

  TypeError Read(const JsonValue& value, AppSettings& settings) const {
    const std::optional<bool> flag = value.AsBool();
    if (!flag) return kNotBoolean;
    settings.*field = *flag ? on : off;
    return kAccepted;
  }
  void Write(JsonWriter& writer, const AppSettings& settings) const { writer.WriteBool(settings.*field > off); }
};

struct Opacity {
  static constexpr double kFaintest = 0.15;

  static TypeError Read(const JsonValue& value, AppSettings& settings) {
    if (!value.AsNumber()) return kNotNumber;
    // A number that cannot be given as a double becomes 0, which is below kFaintest and so leaves
    // the opacity as it was.
    const double opacity = value.AsDouble().value_or(0);
    if (opacity >= kFaintest && opacity <= 1) settings.popoutOpacity = opacity;
    return kAccepted;
  }
  // In the shortest form that reads back alike: 0.15, not 0.14999999999999999.
  static void Write(JsonWriter& writer, const AppSettings& settings) {
    // The shortest form of a double takes at most 24 characters, so the conversion fits and its
    // error code need not be looked at.
    char digits[32];
    // JSON has no form for infinity or NaN; writing one would make the whole file unreadable, so
    // full opacity goes in its place.
    const double opacity = std::isfinite(settings.popoutOpacity) ? settings.popoutOpacity : 1.0;
    writer.WriteNumberText({digits, std::to_chars(std::begin(digits), std::end(digits), opacity).ptr});
  }
};

struct HiddenColumns {
  // Names are appended to whatever the record holds, duplicates included. An element that is not a
  // string stops the loop with the earlier names already added; that does no harm, because
  // ReadSettings then drops the whole record.
  static TypeError Read(const JsonValue& value, AppSettings& settings) {
    if (!value.AsArray()) return kNotStringArray;
    for (const JsonValue& element : value.Elements()) {
      const std::optional<std::string_view> column = element.AsString();
      if (!column) return kNotStringArray;
      settings.processTableHiddenColumns.emplace_back(*column);
    }
    return kAccepted;
  }
  static void Write(JsonWriter& writer, const AppSettings& settings) {
    writer.BeginArray();
    for (const std::string& column : settings.processTableHiddenColumns) writer.WriteString(column);
    writer.EndArray();
  }
};

struct ColumnWidths {
  static TypeError Read(const JsonValue& value, AppSettings& settings) {
    if (!value.AsObject()) return kNotUnsignedObject;
    for (const auto& [column, number] : value.Members()) {
      if (!number.AsNumber()) return kNotUnsignedObject;
      // A number outside 32 bits, such as 4294967296, skips only its own column; the other widths
      // are still taken. An entry that is no number at all refuses the object.
      if (const auto width = number.AsUint64(); width && std::in_range<std::uint32_t>(*width)) {
        settings.processTableColumnWidths[column] = static_cast<std::uint32_t>(*width);
      }
    }
    return kAccepted;
  }
  static void Write(JsonWriter& writer, const AppSettings& settings) {
    writer.BeginObject();
    for (const auto& [column, width] : settings.processTableColumnWidths) writer.WriteKey(column).WriteUnsigned(width);
    writer.EndObject();
  }
};

// Shares the value kStartup with "startup" in kPages, so the record cannot show which word the
// file used. ReadSettings therefore compares the text itself to ask for a rewrite.
constexpr std::string_view kOldStartupWord = "startupApps";

constexpr Word<ThemeSetting> kThemes[] = {
    {"system", ThemeSetting::kSystem}, {"light", ThemeSetting::kLight}, {"dark", ThemeSetting::kDark}};
constexpr Word<TemperatureUnit> kUnits[] = {{"celsius", TemperatureUnit::kCelsius},
                                            {"fahrenheit", TemperatureUnit::kFahrenheit}};
constexpr Word<UpdateSpeed> kSpeeds[] = {{"high", UpdateSpeed::kHigh},
                                         {"medium", UpdateSpeed::kMedium},
                                         {"normal", UpdateSpeed::kNormal},
                                         {"slow", UpdateSpeed::kSlow},
                                         {"paused", UpdateSpeed::kPaused}};
constexpr Word<DefaultPage> kPages[] = {{"summary", DefaultPage::kSummary},
                                        {"processes", DefaultPage::kProcesses},
                                        {"performance", DefaultPage::kPerformance},
                                        {"appHistory", DefaultPage::kAppHistory},
                                        {"startup", DefaultPage::kStartup},
                                        {kOldStartupWord, DefaultPage::kStartup},
                                        {"users", DefaultPage::kUsers},
                                        {"details", DefaultPage::kDetails},
                                        {"services", DefaultPage::kServices}};

// A new form must be added to this variant and offer Read and Write with the same parameters as
// the others, since std::visit calls them on whichever alternative is held. The key must appear in
// the table just once: the writer emits one member for each entry.
struct TypedKey {
  std::string_view key;
  std::variant<SchemaVersion, Flag, Text, Choice<ThemeSetting>, Choice<TemperatureUnit>, Choice<UpdateSpeed>,
               Choice<DefaultPage>, Unsigned, LegacySwitch, Opacity, HiddenColumns, ColumnWidths>
      form;
};

// In the order of the file.
constexpr TypedKey kTypedKeys[] = {
    {"schemaVersion", SchemaVersion{}},
    {"theme", Choice<ThemeSetting>{&AppSettings::theme, kThemes, "system"}},
    {"temperatureUnit", Choice<TemperatureUnit>{&AppSettings::temperatureUnit, kUnits, "celsius"}},
    {"applicationFont", Text{&AppSettings::applicationFont}},
    {"applicationLanguage", Text{&AppSettings::applicationLanguage}},
    {"visualBloom", LegacySwitch{&AppSettings::visualBloomLevel, "visualBloomLevel", 1, 11}},
    {"visualBloomLevel", Unsigned{&AppSettings::visualBloomLevel, IsBetween<1, 11>}},
    {"colorKeyedGraphs", Flag{&AppSettings::colorKeyedGraphs}},
    {"dashedSummaryGraphLines", Flag{&AppSettings::dashedSummaryGraphLines}},
    {"smoothGraphCurves", Flag{&AppSettings::smoothGraphCurves}},
    {"highFrequencyVisuals", LegacySwitch{&AppSettings::visualFrameRate, "visualFrameRate", 0, 60}},
    {"visualFrameRate", Unsigned{&AppSettings::visualFrameRate, IsFrameRate}},
    {"showSelfInReports", Flag{&AppSettings::showSelfInReports}},
    {"perCoreCpuStatistics", Flag{&AppSettings::perCoreCpuStatistics}},
    {"defaultPage", Choice<DefaultPage>{&AppSettings::defaultPage, kPages, "processes"}},
    {"updateSpeed", Choice<UpdateSpeed>{&AppSettings::updateSpeed, kSpeeds, "normal"}},
    {"graphPixelsPerUpdate", Unsigned{&AppSettings::graphPixelsPerUpdate, IsBetween<1, 32>}},
    {"compressedGraphTime", Flag{&AppSettings::compressedGraphTime}},
    {"graphHistoryMultiplier", Unsigned{&AppSettings::graphHistoryMultiplier, IsBetween<4, 63>}},
    {"alwaysOnTop", Flag{&AppSettings::alwaysOnTop}},
    {"hideWhenMinimized", Flag{&AppSettings::hideWhenMinimized}},
    {"showFullAccountName", Flag{&AppSettings::showFullAccountName}},
    {"showAllAccountHistory", Flag{&AppSettings::showAllAccountHistory}},
    {"confirmEfficiencyMode", Flag{&AppSettings::confirmEfficiencyMode}},
    {"diskSpaceSuppressStopConfirm", Flag{&AppSettings::diskSpaceSuppressStopConfirm}},
    {"uptimeVisible", Flag{&AppSettings::uptimeVisible}},
    {"popoutOpacity", Opacity{}},
    {"popoutOpaqueOnHover", Flag{&AppSettings::popoutOpaqueOnHover}},
    {"checkForUpdatesOnStart", Flag{&AppSettings::checkForUpdatesOnStart}},
    {"autoUpdateOnStart", Flag{&AppSettings::autoUpdateOnStart}},
    {"showSettingsAsDialog", Flag{&AppSettings::showSettingsAsDialog}},
    {"processTableHiddenColumns", HiddenColumns{}},
    {"processTableColumnWidths", ColumnWidths{}},
};

// Keeps the two halves of the record apart: a typed key is written from its field and is skipped
// wherever preserved or UI texts are handled, so it cannot appear twice in the file.
bool IsTypedKey(std::string_view key) { return std::ranges::count(kTypedKeys, key, &TypedKey::key) != 0; }

// An absent key leaves the default. A legacy switch is ignored as soon as its successor is
// present, even if the successor's value is then refused: visualBloom true beside visualBloomLevel
// 99 leaves the default level, not 11.
TypeError ReadTypedKey(const TypedKey& typed, const JsonValue& root, AppSettings& settings) {
  const JsonValue* value = root.FindMember(typed.key);
  const auto* legacy = std::get_if<LegacySwitch>(&typed.form);
  if (!value || (legacy && root.FindMember(legacy->successor))) return kAccepted;
  return std::visit([&](const auto& form) { return form.Read(*value, settings); }, typed.form);
}

// A string goes into both maps: uiStrings holds the text that can be changed, preservedJson the
// one that was read. MembersOf needs both, to tell a text that was removed or set during the run
// from one that is unchanged.
void KeepOtherKeys(const JsonValue& root, AppSettings& settings) {
  for (const auto& [key, value] : root.Members()) {
    if (IsTypedKey(key)) continue;
    JsonWriter writer;
    CopyJsonValue(writer, value);
    settings.preservedJson.emplace(key, writer.Finish());
    if (const auto text = value.AsString()) settings.uiStrings.emplace(key, *text);
  }
}

// One member of the file as it is written, and what it costs the reader.
struct WrittenMember {
  std::string text;  // the key, a colon and the value
  std::uint64_t values = 1;
  bool ours = false;  // a key of the program's, or one that this run has set: it goes in before the others
  bool kept = false;
};

// Counts the value itself and everything nested in it, but not the keys: [1, 2] makes 3, and an
// object whose one member is that array makes 4.
std::uint64_t CountValues(const JsonValue& value) {
  std::uint64_t count = 1;
  for (const JsonValue& element : value.Elements()) count += CountValues(element);
  for (const core::JsonMember& member : value.Members()) count += CountValues(member.value);
  return count;
}

// The writer needs an enclosing object to write a key, so one is opened around the member and its
// two braces are cut off again: {"theme":"dark"} becomes "theme":"dark". The count of values stays
// at 1, so the caller must set it for anything nested.
template <typename WriteValue>
WrittenMember WriteMember(std::string_view key, const WriteValue& write_value) {
  JsonWriter writer;
  writer.BeginObject();
  write_value(writer.WriteKey(key));
  writer.EndObject();
  std::string text = writer.Finish();
  return {.text = text.substr(1, text.size() - 2)};
}

bool IsProgramKey(std::string_view key) { return IsTypedKey(key) || std::ranges::count(ui::kProgramKeys, key) != 0; }

// True for a key that the file did not have, and for one whose value there differs from the text
// now. AsString gives nothing for a number, so a text that has replaced one counts as set too.
bool IsSetThisRun(const AppSettings& settings, std::string_view key, std::string_view text) {
  const auto read = settings.preservedJson.find(key);
  return read == settings.preservedJson.end() ||
         core::ParseJson(read->second).value.value_or(JsonValue{}).AsString() != text;
}

// In the order of the file.
std::vector<WrittenMember> MembersOf(const AppSettings& settings) {
  std::vector<WrittenMember> members;
  for (const TypedKey& typed : kTypedKeys) {
    WrittenMember& member = members.emplace_back(WriteMember(typed.key, [&](JsonWriter& writer) {
      std::visit([&](const auto& form) { form.Write(writer, settings); }, typed.form);
    }));
    // The forms write straight to text, so the values are counted by parsing it back inside
    // braces. The enclosing object counts as one, hence the subtraction: a plain string gives 2 -
    // 1 = 1.
    member.values = CountValues(core::ParseJson("{" + member.text + "}").value.value_or(JsonValue{})) - 1;
    member.ours = true;
  }
  for (const auto& [key, json] : settings.preservedJson) {
    // Keys among the UI strings wait for the next loop, which writes their current text instead of
    // the one that was read.
    if (IsTypedKey(key) || settings.uiStrings.contains(key)) continue;
    const JsonValue value = core::ParseJson(json).value.value_or(JsonValue{});
    // A text that is no longer among the UI strings was removed on purpose.
    if (value.AsString()) continue;
    WrittenMember& member =
        members.emplace_back(WriteMember(key, [&](JsonWriter& writer) { CopyJsonValue(writer, value); }));
    member.values = CountValues(value);
    member.ours = IsProgramKey(key);
  }
  for (const auto& [key, text] : settings.uiStrings) {
    if (IsTypedKey(key)) continue;
    WrittenMember& member =
        members.emplace_back(WriteMember(key, [&](JsonWriter& writer) { writer.WriteString(text); }));
    // A text set during this run ranks with the program's own keys, so that a file full of other
    // keys does not crowd out the change.
    member.ours = IsProgramKey(key) || IsSetThisRun(settings, key, text);
  }
  return members;
}

// What the reader accepts of the file's top object, after its braces.
class Room {
 public:
  // All three limits are checked before anything is subtracted. So the unsigned counters cannot
  // wrap, and a member that is refused uses up no room: a smaller one after it may still fit.
  bool Take(const WrittenMember& member) {
    if (members_ == 0 || member.values > values_ || member.text.size() + 1 > bytes_) return false;
    members_ -= 1;
    values_ -= member.values;
    bytes_ -= member.text.size() + 1;  // with the comma before the next one
    return true;
  }

 private:
  std::uint64_t members_ = core::JsonParseLimits{}.maxObjectMembers;
  // The top object is itself one of the values that the reader counts.
  std::uint64_t values_ = core::JsonParseLimits{}.maxValues - 1;
  // Two bytes go to the braces. One comes back because Take charges a comma for the last member
  // too: members of 10 and 20 bytes make a file of 2 + 10 + 1 + 20 = 33 bytes and are charged 11 +
  // 21 = 32, against a budget one below the limit.
  std::uint64_t bytes_ = kMaxSettingsFileBytes - 2 + 1;  // one comma fewer than members
};

struct SettingsText {
  std::string text;
  std::size_t leftOut = 0;  // members that found no room
};

SettingsText WriteWithinLimits(const AppSettings& settings) {
  std::vector<WrittenMember> members = MembersOf(settings);
  Room room;
  // Room is given out in two passes, first to the program's members and then to the rest. Only the
  // kept flags are set here, so this ranking does not change the order in which the members are
  // written below.
  for (const bool ours : {true, false}) {
    for (WrittenMember& member : members) {
      if (member.ours == ours) member.kept = room.Take(member);
    }
  }
  SettingsText written{.text = "{"};
  for (const WrittenMember& member : members) {
    if (!member.kept) {
      ++written.leftOut;
      continue;
    }
    // A length above 1 means that a member already follows the opening brace, so skipped members
    // leave no stray commas.
    if (written.text.size() > 1) written.text += ',';
    written.text += member.text;
  }
  written.text += '}';
  return written;
}

// The record returned is a fresh one, so values read before the error was found do not reach the
// caller.
SettingsReadResult Corrupt(std::string message) { return {{}, SettingsReadStatus::kCorrupt, std::move(message)}; }

}  // namespace

// The version has to be settled before any key is read, since the forms know only the current
// schema. The other keys are kept last, once no typed key can refuse the text any more.
SettingsReadResult ReadSettings(std::string_view text) {
  const core::JsonParseResult parsed = core::ParseJson(text);
  if (!parsed.value) return Corrupt(parsed.message);
  const JsonValue& root = *parsed.value;
  if (!root.AsObject()) return Corrupt("settings root must be an object");

  // A missing version, or one that is not an unsigned number, becomes 0 and fails the range check,
  // as does a version newer than this program's.
  const std::uint64_t version = root["schemaVersion"].AsUint64().value_or(0);
  if (!IsBetween<1, kSettingsSchemaVersion>(version)) return Corrupt("unsupported or missing settings schema version");
  if (version < kSettingsSchemaVersion) {
    // No key of an older schema is carried over, not even an unknown one: the record is all
    // defaults, and the status asks the caller to write it out.
    return {{}, SettingsReadStatus::kRewrite, "settings definition changed; all settings reset to defaults"};
  }

  SettingsReadResult result;
  AppSettings& settings = result.settings;
  for (const TypedKey& typed : kTypedKeys) {
    // The first value of a wrong type ends the reading and names its key in the message.
    if (const TypeError expected = ReadTypedKey(typed, root, settings)) {
      return Corrupt(std::string(typed.key).append(" must be ").append(*expected));
    }
  }
  // The word is still accepted in the file, but the program opens on the summary instead. The
  // status stays as it is, so the file changes only at the next save.
  if (settings.defaultPage == DefaultPage::kAppHistory) settings.defaultPage = DefaultPage::kSummary;
  if (root["defaultPage"].AsString() == kOldStartupWord) result.status = SettingsReadStatus::kRewrite;
  KeepOtherKeys(root, settings);
  return result;
}

// Members without room are dropped and the caller is not told. Where that must not happen,
// WriteWholeSettings is the one to call.
std::string WriteSettings(const AppSettings& settings) { return WriteWithinLimits(settings).text; }

std::optional<std::string> WriteWholeSettings(const AppSettings& settings) {
  SettingsText written = WriteWithinLimits(settings);
  if (written.leftOut != 0) return std::nullopt;
  // The text is a member of a local object, not a local itself, so without std::move it would be
  // copied into the result.
  return std::move(written.text);
}

}  // namespace zorv::host
