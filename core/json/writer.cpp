#include "core/json/writer.h"

#include <array>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "core/json/utf8.h"

namespace zorv::core {
namespace {

// Holds any 64-bit integer, and any double with 17 digits.
using NumberBuffer = std::array<char, 32>;

template <typename... Arguments>
std::string_view FormatInto(NumberBuffer& buffer, Arguments... arguments) {
  return {buffer.data(), std::to_chars(buffer.data(), buffer.data() + buffer.size(), arguments...).ptr};
}

void AppendEscape(std::string& output, unsigned char byte) {
  constexpr std::string_view kNamed = "\"\\\b\f\n\r\t";
  constexpr std::string_view kLetters = "\"\\bfnrt";
  constexpr std::string_view kHexDigits = "0123456789abcdef";
  if (const std::size_t named = kNamed.find(static_cast<char>(byte)); named != std::string_view::npos) {
    output += {'\\', kLetters[named]};
  } else {
    output += {'\\', 'u', '0', '0', kHexDigits[byte >> 4], kHexDigits[byte & 0xF]};
  }
}

void AppendJsonEscapedString(std::string& output, std::string_view text) {
  constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";
  output += '"';
  while (!text.empty()) {
    const unsigned char byte = text.front();
    const Utf8Sequence sequence = ScanUtf8Sequence(text);
    if (byte < 0x20 || byte == '"' || byte == '\\') {
      AppendEscape(output, byte);
    } else {
      output += sequence.wellFormed ? text.substr(0, sequence.length) : kReplacementCharacter;
    }
    text.remove_prefix(sequence.length);
  }
  output += '"';
}

}  // namespace

void JsonWriter::BeginObject() {
  WriteToken("{");
  open_.push_back({Container::kObject});
}

void JsonWriter::EndObject() {
  if (!IsBetweenEntriesOf(Container::kObject)) throw std::logic_error("invalid JSON object writer state");
  text_ += '}';
  open_.pop_back();
}

void JsonWriter::BeginArray() {
  WriteToken("[");
  open_.push_back({Container::kArray});
}

void JsonWriter::EndArray() {
  if (!IsBetweenEntriesOf(Container::kArray)) throw std::logic_error("invalid JSON array writer state");
  text_ += ']';
  open_.pop_back();
}

JsonWriter& JsonWriter::WriteKey(std::string_view key) {
  if (!IsBetweenEntriesOf(Container::kObject)) throw std::logic_error("JSON key outside object");
  BeforeEntry();
  AppendJsonEscapedString(text_, key);
  text_ += ':';
  open_.back().keyPending = true;
  return *this;
}

void JsonWriter::WriteString(std::string_view text) {
  BeforeValue();
  AppendJsonEscapedString(text_, text);
}

void JsonWriter::WriteNumber(double number) {
  if (!std::isfinite(number)) throw std::invalid_argument("JSON number must be finite");
  NumberBuffer buffer;
  WriteToken(FormatInto(buffer, number, std::chars_format::general, 17));
}

void JsonWriter::WriteInteger(std::int64_t number) {
  NumberBuffer buffer;
  WriteToken(FormatInto(buffer, number));
}

void JsonWriter::WriteUnsigned(std::uint64_t number) {
  NumberBuffer buffer;
  WriteToken(FormatInto(buffer, number));
}

void JsonWriter::WriteBool(bool flag) { WriteToken(flag ? "true" : "false"); }

void JsonWriter::WriteNull() { WriteToken("null"); }

void JsonWriter::WriteNumberText(std::string_view token) { WriteToken(token); }

std::string JsonWriter::Finish() {
  if (!open_.empty()) throw std::logic_error("unfinished JSON document");
  return std::move(text_);
}

void JsonWriter::BeforeValue() {
  if (open_.empty()) {
    if (std::exchange(root_written_, true)) throw std::logic_error("multiple JSON root values");
  } else if (open_.back().kind == Container::kArray) {
    BeforeEntry();
  } else if (!std::exchange(open_.back().keyPending, false)) {
    throw std::logic_error("JSON object value without key");
  }
}

void JsonWriter::BeforeEntry() {
  if (!std::exchange(open_.back().first, false)) text_ += ',';
}

void JsonWriter::WriteToken(std::string_view token) {
  BeforeValue();
  text_ += token;
}

bool JsonWriter::IsBetweenEntriesOf(Container kind) const {
  return !open_.empty() && open_.back().kind == kind && !open_.back().keyPending;
}

void CopyJsonValue(JsonWriter& writer, const JsonValue& value) {
  if (const auto flag = value.AsBool()) {
    writer.WriteBool(*flag);
  } else if (const auto token = value.AsNumber()) {
    writer.WriteNumberText(*token);
  } else if (const auto text = value.AsString()) {
    writer.WriteString(*text);
  } else if (const JsonArray* array = value.AsArray()) {
    writer.BeginArray();
    for (const JsonValue& element : *array) CopyJsonValue(writer, element);
    writer.EndArray();
  } else if (const JsonObject* object = value.AsObject()) {
    writer.BeginObject();
    for (const JsonMember& member : *object) CopyJsonValue(writer.WriteKey(member.key), member.value);
    writer.EndObject();
  } else {
    writer.WriteNull();
  }
}

}  // namespace zorv::core
