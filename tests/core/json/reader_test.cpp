/*
 * Feeds JSON text to the parser and checks the resulting values, the error kind and the exact
 * message with its byte offset. Tables pair inputs with outcomes and a loop runs the rows, so a
 * new case is mostly a new row. The nesting test also sends parsed trees through the writer and
 * compares the text. Number conversion is checked both through free functions and through parsed
 * values.
 */
#include "core/json/reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "core/json/writer.h"

namespace zorv::core {
namespace {

using namespace std::string_view_literals;
using enum JsonParseError;

// Members keep the order of the text, so z stays ahead of a, and numbers keep their spelling:
// AsNumber gives -1.50E+2 where AsDouble gives -150.
TEST(JsonReader, ReadsEveryKindInOrder) {
  const auto result =
      ParseJson(" {\"z\" : [ true , false,null ],\r\n\t\"a\":{\"n\":-1.50E+2,\"s\":\"x\"},\"e\":[ ],\"o\":{ }} ");
  ASSERT_TRUE(result.value) << result.message;
  EXPECT_EQ(result.error, kNone);
  const JsonValue& root = *result.value;
  ASSERT_EQ(root.Members().size(), 4u);
  EXPECT_EQ(root.Members()[0].key, "z");
  const auto elements = root["z"].Elements();
  ASSERT_EQ(elements.size(), 3u);
  EXPECT_EQ(elements[0].AsBool(), true);
  EXPECT_EQ(elements[1].AsBool(), false);
  EXPECT_TRUE(elements[2].IsNull());
  EXPECT_EQ(root["a"]["n"].AsNumber(), "-1.50E+2");
  EXPECT_EQ(root["a"]["n"].AsDouble(), -150.0);
  EXPECT_EQ(root["a"]["s"].AsString(), "x");
  EXPECT_TRUE(root["e"].AsArray() && root["o"].AsObject());
}

// A lookup sees direct members and respects case, so neither inner nor A is found at the root,
// while a member holding null is found. Indexing a missing key can be chained. Kinds are not
// converted: the string 7 is no number.
TEST(JsonReader, LookupsPassOverWhatIsMissingOrOfAnotherKind) {
  const JsonValue root = *ParseJson(R"({"a":{"inner":1},"text":"7","nothing":null})").value;
  EXPECT_EQ(root.FindMember("inner"), nullptr);
  EXPECT_EQ(root.FindMember("A"), nullptr);
  EXPECT_NE(root.FindMember("nothing"), nullptr);
  EXPECT_TRUE(root["missing"]["deeper"].Elements().empty());
  EXPECT_FALSE(root["text"].AsDouble());
  EXPECT_FALSE(root["a"]["inner"].AsString());
}

TEST(JsonReader, DecodesStrings) {
  // The DEL byte needs a second, ordinary literal, because a raw one would keep its escape as four
  // characters.
  const auto result = ParseJson(R"("\"\\\/\b\f\n\r\t\u0000\u00e9\u20AC\ud83d\uDE00é😀)"
                                "\x7F\"");
  ASSERT_TRUE(result.value) << result.message;
  EXPECT_EQ(result.value->AsString(), "\"\\/\b\f\n\r\t\0é€😀é😀\x7F"sv);
}

TEST(JsonReader, ReportsSyntaxErrorsToTheByte) {
  // Offsets count from zero. The array [1,] fails at its bracket, byte 3, but a tab at byte 1 of a
  // string is reported at byte 2, once consumed. The UTF-8 rows cover overlong forms (C0 80, E0 9F
  // 80), a surrogate (ED A0 80), a code point above U+10FFFF (F4 90 80 80) and a sequence cut off
  // by the end.
  const std::pair<std::string_view, std::string_view> kCases[] = {
      {"  ", "unexpected end of JSON at byte 2"},
      {"\xEF\xBB\xBF{}", "invalid JSON value at byte 0"},
      {"[1,]", "invalid JSON value at byte 3"},
      {"[\0]"sv, "invalid JSON value at byte 1"},
      {"[tru]", "invalid JSON literal at byte 1"},
      {"-", "truncated number at byte 1"},
      {"-x", "invalid number at byte 1"},
      {"01", "leading zero in number at byte 1"},
      {"1.", "invalid number fraction at byte 2"},
      {"1e+", "invalid number exponent at byte 3"},
      {"\"ab", "unterminated string at byte 3"},
      {"\"\t\"", "control character in string at byte 2"},
      {"\"\\", "truncated string escape at byte 2"},
      {R"("\x")", "invalid string escape at byte 3"},
      {R"("\u12")", "truncated unicode escape at byte 3"},
      {R"("\u1g34")", "invalid unicode escape at byte 5"},
      {R"("\u-123")", "invalid unicode escape at byte 4"},
      {R"("\ud800\n")", "unpaired high surrogate at byte 7"},
      {R"("\ud800\u0041")", "invalid surrogate pair at byte 13"},
      {R"("\ud800\udc0x")", "invalid unicode escape at byte 13"},
      {R"("\udc00")", "unpaired low surrogate at byte 7"},
      {"\"\xC0\x80\"", "invalid UTF-8 in string at byte 2"},
      {"\"\xE0\x9F\x80\"", "invalid UTF-8 in string at byte 2"},
      {"\"\xED\xA0\x80\"", "invalid UTF-8 in string at byte 2"},
      {"\"\xF4\x90\x80\x80\"", "invalid UTF-8 in string at byte 2"},
      {"\"\xE2\x82", "invalid UTF-8 in string at byte 2"},
      {"[1 2]", "missing comma in array at byte 3"},
      {"[1", "missing comma in array at byte 2"},
      {"{,}", "object key must be a string at byte 1"},
      {R"({"a":1, )", "object key must be a string at byte 8"},
      {R"({"a" 1})", "missing colon after object key at byte 5"},
      {R"({"a":1 "b")", "missing comma in object at byte 7"},
  };
  for (const auto& [text, message] : kCases) {
    const auto result = ParseJson(text);
    EXPECT_EQ(result.message, message) << text;
    EXPECT_EQ(result.error, kSyntax) << text;
    EXPECT_FALSE(result.value) << text;
  }
}

TEST(JsonReader, RefusesDataAfterTheValue) {
  // The sv suffix keeps the NUL after the 1, which counts as data and must be refused.
  for (const std::string_view text : {"true false"sv, "nulls"sv, "1\0"sv}) {
    EXPECT_EQ(ParseJson(text).error, kTrailingData);
    EXPECT_EQ(ParseJson(text).message, "unexpected data after JSON value");
  }
}

TEST(JsonReader, RefusesDuplicateKeysInObjectsOfAnySize) {
  EXPECT_EQ(ParseJson(R"({"a":1,"a":2})").message, "duplicate object key at byte 10");
  // Keys are compared after decoding, so the escape repeats the plain a.
  EXPECT_EQ(ParseJson(R"({"a":1,"\u0061":2})").error, kDuplicateKey);
  EXPECT_TRUE(ParseJson(R"({"a":{"a":1}})").value);

  std::string members = "{";
  const auto member = [](int key) { return '"' + std::to_string(key) + "\":0"; };
  // The text holds keys 1 to count. Key 0 is new and makes count + 1 members, so sizes 2 to 300
  // must pass, while repeating the first or the latest key must fail.
  for (int count = 1; count < 300; ++count) {
    members += member(count) + ',';
    ASSERT_TRUE(ParseJson(members + member(0) + '}').value) << count;
    for (const int repeated : {1, count}) {
      ASSERT_EQ(ParseJson(members + member(repeated) + '}').error, kDuplicateKey) << count;
    }
  }
}

TEST(JsonReader, AcceptsExactlyUpToEachLimit) {
  // Each accepted text fills its limit exactly. Depth is zero at the root, so with a limit of 1
  // the inner array passes and the number inside it, at depth 2, does not. Keys are not counted as
  // values. The string limit applies to decoded bytes: the six characters of an escaped é count as
  // two.
  const struct {
    JsonParseLimits limits;
    std::string_view accepted, refused;
    JsonParseError error;
    std::string_view message;
  } kCases[] = {
      {{.maxDepth = 1}, "[[]]", "[[1]]", kNestingDepth, "JSON nesting limit exceeded at byte 2"},
      {{.maxValues = 2}, R"({"a":1})", "[1, 2]", kValueCount, "JSON value-count limit exceeded at byte 4"},
      {{.maxArrayElements = 1}, "[1]", "[1,2 ]", kContainerSize, "JSON array-element limit exceeded at byte 4"},
      {{.maxObjectMembers = 1},
       R"({"a":1})",
       R"({"a":1,"b":2 })",
       kContainerSize,
       "JSON object-member limit exceeded at byte 12"},
      {{.maxStringBytes = 2}, R"("ab")", R"("abcdef")", kTokenSize, "JSON string limit exceeded at byte 4"},
      {{.maxStringBytes = 2}, R"("\u00e9")", R"("a\u00e9")", kTokenSize, "JSON string limit exceeded at byte 8"},
      {{.maxNumberChars = 2}, "-1", "-123", kTokenSize, "JSON number limit exceeded at byte 4"},
  };
  for (const auto& test : kCases) {
    EXPECT_TRUE(ParseJsonWithLimits(test.accepted, test.limits).value) << test.accepted;
    const auto result = ParseJsonWithLimits(test.refused, test.limits);
    EXPECT_EQ(result.error, test.error);
    EXPECT_EQ(result.message, test.message);
  }
  // Byte n of this text opens an array at depth n, so a refusal at byte 65 means depth 64 is the
  // deepest allowed by default.
  EXPECT_EQ(ParseJson(std::string(1'000'000, '[')).message, "JSON nesting limit exceeded at byte 65");
}

// On a thread of the program's own size, whatever depth the caller allows.
TEST(JsonReader, GoesNoDeeperThanTheStackOfAnyThreadAllows) {
  const auto nested = [](std::uint64_t depth, std::string_view open, std::string_view close) {
    std::string text;
    for (std::uint64_t level = 0; level < depth; ++level) text += open;
    text += '1';
    for (std::uint64_t level = 0; level < depth; ++level) text += close;
    return text;
  };
  // The depth allowed here lies above kDeepestJsonNesting, so that ceiling must decide, and
  // maxValues is lifted so that it cannot refuse first.
  const JsonParseLimits limits{.maxDepth = 100'000, .maxValues = UINT64_MAX};
  // A failed ASSERT_TRUE returns from the lambda alone; the flag shows whether both kinds of
  // container ran to the end.
  bool finished = false;
  std::thread([&] {
    for (const auto& [open, close] : {std::pair{"["sv, "]"sv}, std::pair{R"({"a":)"sv, "}"sv}}) {
      const std::string deepest = nested(kDeepestJsonNesting, open, close);
      const auto result = ParseJsonWithLimits(deepest, limits);
      ASSERT_TRUE(result.value) << result.message;
      JsonWriter writer;
      CopyJsonValue(writer, *result.value);
      EXPECT_EQ(writer.Finish(), deepest);

      // A value at depth n starts at byte n times the length of the opening text, which is 1 for
      // arrays and 5 for objects.
      const auto deeper = ParseJsonWithLimits(nested(limits.maxDepth, open, close), limits);
      EXPECT_EQ(deeper.error, kNestingDepth);
      EXPECT_EQ(deeper.message,
                "JSON nesting limit exceeded at byte " + std::to_string((kDeepestJsonNesting + 1) * open.size()));
    }
    finished = true;
  }).join();
  EXPECT_TRUE(finished);
}

TEST(JsonNumbers, ConvertOnlyWhatFits) {
  EXPECT_EQ(ParseFiniteDouble("0.1"), 0.1);
  // Zero stays zero under any exponent, whereas 1e-400 is a nonzero number too small for a double
  // and is refused.
  EXPECT_EQ(ParseFiniteDouble("0e-400"), 0.0);
  // Comparing with 0.0 would not reveal a lost sign, since -0 equals 0.
  EXPECT_TRUE(std::signbit(ParseFiniteDouble("-0").value()));
  for (const char* token : {"1e400", "1e-400", "", "1x", "inf", "nan"}) EXPECT_FALSE(ParseFiniteDouble(token)) << token;

  EXPECT_EQ(ParseDecimalUint64("0"), 0u);
  EXPECT_EQ(ParseDecimalUint64("18446744073709551615"), UINT64_MAX);
  for (const char* digits : {"", "00", "01", "+1", "-1", "1.0", " 1", "18446744073709551616"}) {
    EXPECT_FALSE(ParseDecimalUint64(digits)) << digits;
  }

  // AsInt goes by value, not spelling: 2.0e1 is 20, but 2147483648 is one past the 32-bit range.
  EXPECT_EQ(ParseJson("-2147483648").value->AsInt(), INT32_MIN);
  EXPECT_EQ(ParseJson("2.0e1").value->AsInt(), 20);
  for (const char* text : {"2147483648", "1.5", "true"}) EXPECT_FALSE(ParseJson(text).value->AsInt()) << text;
}

}  // namespace
}  // namespace zorv::core
