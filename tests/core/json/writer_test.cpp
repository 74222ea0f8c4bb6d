/*
 * Drives the JSON writer directly and through CopyJsonValue, then compares the finished text.
 * Values come from the parser or from single write calls. Misuse is tested by spelling call
 * sequences as short strings and comparing the message of the exception they raise.
 */
#include "core/json/writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "core/json/reader.h"

namespace zorv::core {
namespace {

using namespace std::string_view_literals;

TEST(JsonWriter, WritesBackWhatWasRead) {
  constexpr std::string_view kText = R"({"a":1E+2,"b":[true,null,[],{}],"c":{"d":"é","e":false}})";
  JsonWriter writer;
  CopyJsonValue(writer, *ParseJson(kText).value);
  EXPECT_EQ(writer.Finish(), kText);
  EXPECT_EQ(JsonWriter().Finish(), "");
}

TEST(JsonWriter, KeepsNumberTokensOfAnyLength) {
  // Tokens of 1 to 299 digits must come back unchanged, which a detour through a double would not
  // allow.
  for (std::string token = "1"; token.size() < 300; token += '7') {
    JsonWriter writer;
    CopyJsonValue(writer, *ParseJson(token).value);
    ASSERT_EQ(writer.Finish(), token);
  }
}

TEST(JsonWriter, EscapesAndRepairsStrings) {
  // A sequence that starts well but is cut short becomes one U+FFFD, as E2 82 before Z does. After
  // ED the byte A0 is not allowed, so those three bytes are replaced one by one. The slash and DEL
  // are not escaped.
  const std::pair<std::string_view, std::string> kCases[] = {
      {"\"\\\b\f\n\r\t\x01\x1F\0"sv, R"(\"\\\b\f\n\r\t\u0001\u001f\u0000)"},
      {"/\x7F😀", "/\x7F😀"},
      {"\xE2\x82Z", "\uFFFDZ"},
      {"\xFF", "\uFFFD"},
      {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},
      {"\xF0\x9F\x98", "\uFFFD"},
  };
  for (const auto& [text, escaped] : kCases) {
    JsonWriter writer;
    writer.WriteString(text);
    EXPECT_EQ(writer.Finish(), '"' + escaped + '"');
  }
}

TEST(JsonWriter, WritesNumbersInFull) {
  JsonWriter writer;
  writer.BeginArray();
  // A refused number must leave nothing behind: the array still begins with 0.1 and no stray
  // comma.
  EXPECT_THROW(writer.WriteNumber(INFINITY), std::invalid_argument);
  EXPECT_THROW(writer.WriteNumber(NAN), std::invalid_argument);
  for (const double number : {0.1, 1.0, -0.0, 0.0001, 1e-5, 1e16, 1e17, -1.5e300}) writer.WriteNumber(number);
  writer.WriteInteger(INT64_MIN);
  writer.WriteUnsigned(UINT64_MAX);
  writer.EndArray();
  EXPECT_EQ(writer.Finish(),
            "[0.10000000000000001,1,-0,0.0001,1.0000000000000001e-05,10000000000000000,1e+17,"
            "-1.5000000000000001e+300,-9223372036854775808,18446744073709551615]");
}

// Each character is a call: a bracket or brace, k for a key, v for a value.
std::string ErrorOfCalls(std::string_view calls) try {
  JsonWriter writer;
  for (const char call : calls) {
    if (call == '{') writer.BeginObject();
    if (call == '}') writer.EndObject();
    if (call == '[') writer.BeginArray();
    if (call == ']') writer.EndArray();
    if (call == 'k') writer.WriteKey("key");
    if (call == 'v') writer.WriteNull();
  }
  // Finish is inside the guarded body too, so a container left open is reported like any other
  // wrong call.
  writer.Finish();
  return {};
} catch (const std::logic_error& error) {
  return error.what();
}

TEST(JsonWriter, RefusesCallsThatWouldBreakTheText) {
  EXPECT_EQ(ErrorOfCalls("[]v"), "multiple JSON root values");
  EXPECT_EQ(ErrorOfCalls("{kvv"), "JSON object value without key");
  EXPECT_EQ(ErrorOfCalls("[v"), "unfinished JSON document");
  // The last sequence shows that a second key is also refused while the first still waits for its
  // value.
  for (const char* calls : {"k", "[k", "{kk"}) EXPECT_EQ(ErrorOfCalls(calls), "JSON key outside object");
  for (const char* calls : {"]", "{]"}) EXPECT_EQ(ErrorOfCalls(calls), "invalid JSON array writer state");
  for (const char* calls : {"}", "[}", "{k}"}) EXPECT_EQ(ErrorOfCalls(calls), "invalid JSON object writer state");
}

}  // namespace
}  // namespace zorv::core
