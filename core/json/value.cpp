#include "core/json/value.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace zorv::core {
namespace {

template <typename Number>
std::optional<Number> ParseWhole(std::string_view text) {
  Number number{};
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, number);
  if (error != std::errc() || stop != end) return std::nullopt;
  return number;
}

}  // namespace

std::optional<bool> JsonValue::AsBool() const {
  if (const auto* flag = std::get_if<bool>(&content_)) return *flag;
  return std::nullopt;
}

std::optional<std::string_view> JsonValue::AsNumber() const {
  if (const auto* number = std::get_if<ShortNumber>(&content_))
    return std::string_view(number->token.data(), number->length);
  if (const auto* number = std::get_if<LongNumber>(&content_)) return number->token;
  return std::nullopt;
}

void JsonValue::SetNumber(std::string_view token) {
  ShortNumber& number = content_.emplace<ShortNumber>();
  number.length = static_cast<std::uint8_t>(token.copy(number.token.data(), number.token.size()));
  if (number.length < token.size()) content_ = LongNumber{std::string(token)};
}

std::optional<std::string_view> JsonValue::AsString() const {
  if (const auto* text = std::get_if<std::string>(&content_)) return *text;
  return std::nullopt;
}

std::optional<double> JsonValue::AsDouble() const {
  const auto token = AsNumber();
  return token ? ParseFiniteDouble(*token) : std::nullopt;
}

std::optional<std::uint64_t> JsonValue::AsUint64() const {
  const auto token = AsNumber();
  return token ? ParseDecimalUint64(*token) : std::nullopt;
}

std::optional<std::int32_t> JsonValue::AsInt() const {
  using Limits = std::numeric_limits<std::int32_t>;
  const auto number = AsDouble();
  if (!number || *number != std::trunc(*number) || *number < Limits::min() || *number > Limits::max()) {
    return std::nullopt;
  }
  return static_cast<std::int32_t>(*number);
}

std::span<const JsonValue> JsonValue::Elements() const {
  if (const JsonArray* array = AsArray()) return *array;
  return {};
}

std::span<const JsonMember> JsonValue::Members() const {
  if (const JsonObject* object = AsObject()) return *object;
  return {};
}

const JsonValue* JsonValue::FindMember(std::string_view key) const {
  for (const JsonMember& member : Members()) {
    if (member.key == key) return &member.value;
  }
  return nullptr;
}

const JsonValue& JsonValue::operator[](std::string_view key) const {
  static const JsonValue kMissing;
  const JsonValue* value = FindMember(key);
  return value ? *value : kMissing;
}

std::optional<double> ParseFiniteDouble(std::string_view token) {
  // from_chars refuses overflow and underflow to zero by itself, but reads "inf" and "nan".
  const auto number = ParseWhole<double>(token);
  return number && std::isfinite(*number) ? number : std::nullopt;
}

std::optional<std::uint64_t> ParseDecimalUint64(std::string_view digits) {
  if (digits.size() > 1 && digits.front() == '0') return std::nullopt;
  return ParseWhole<std::uint64_t>(digits);
}

}  // namespace zorv::core
