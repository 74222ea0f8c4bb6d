// A parsed JSON document: a tree of values that each own their children. Several threads may read one tree.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zorv::core {

class JsonValue;
struct JsonMember;

// Both in document order. The keys of an object are unique.
using JsonArray = std::vector<JsonValue>;
using JsonObject = std::vector<JsonMember>;

// Looking up what is not there gives a null value, so lookups chain without tests in between:
//   const double width = root["window"]["width"].AsDouble().value_or(kDefaultWidth);
class JsonValue {
 public:
  // Each gives nothing for a value of another kind.
  bool IsNull() const { return std::holds_alternative<std::monostate>(content_); }
  std::optional<bool> AsBool() const;
  std::optional<std::string_view> AsNumber() const;  // the token
  std::optional<std::string_view> AsString() const;
  const JsonArray* AsArray() const { return std::get_if<JsonArray>(&content_); }
  const JsonObject* AsObject() const { return std::get_if<JsonObject>(&content_); }

  // A number, converted; nothing when it does not fit.
  std::optional<double> AsDouble() const;         // see ParseFiniteDouble
  std::optional<std::uint64_t> AsUint64() const;  // see ParseDecimalUint64
  std::optional<std::int32_t> AsInt() const;      // any whole number, 2.0 and 1e3 included

  // Empty for a value of another kind.
  std::span<const JsonValue> Elements() const;
  std::span<const JsonMember> Members() const;

  // Keys compare byte for byte. Only FindMember tells a missing member from one that is null.
  const JsonValue* FindMember(std::string_view key) const;
  const JsonValue& operator[](std::string_view key) const;

 private:
  friend class JsonParser;  // builds values in place

  // A number stays the token that it was in the text, so that writing it back loses nothing. A double with all its
  // digits is too long for the space inside a std::string, and an allocation for each would slow the reader badly.
  struct ShortNumber {
    std::array<char, 31> token;
    std::uint8_t length;
  };
  struct LongNumber {
    std::string token;
  };
  using Content = std::variant<std::monostate, bool, ShortNumber, LongNumber, std::string, JsonArray, JsonObject>;

  void SetNumber(std::string_view token);

  Content content_;
};

struct JsonMember {
  std::string key;
  JsonValue value;
};

// Nothing unless the whole token is a number that neither overflows nor underflows to zero.
std::optional<double> ParseFiniteDouble(std::string_view token);

// Digits only, without a sign or a leading zero.
std::optional<std::uint64_t> ParseDecimalUint64(std::string_view digits);

}  // namespace zorv::core
