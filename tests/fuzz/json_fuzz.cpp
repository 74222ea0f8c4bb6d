// Any bytes give a value or an error, and a value survives being written and read again.
#include <cstdint>
#include <cstdlib>

#include "core/json/reader.h"
#include "core/json/writer.h"

namespace {

using namespace zorv::core;

std::string Written(const JsonValue& value) {
  JsonWriter writer;
  CopyJsonValue(writer, value);
  return writer.Finish();
}

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const JsonParseResult result = ParseJson(bytes);
  // A value and an error exclude each other, and one of them must be there.
  Require(result.value.has_value() == (result.error == JsonParseError::kNone));
  if (result.value) {
    // The result does not matter; the conversion only has to cope with whatever kind of value was
    // parsed.
    result.value->AsInt();
    const std::string text = Written(*result.value);
    const JsonParseResult again = ParseJson(text);
    // Comparing the two texts shows that one pass through the writer already gives a stable form.
    Require(again.value && Written(*again.value) == text);
  }

  JsonWriter writer;
  writer.WriteString(bytes);
  // The raised limit keeps a long input from being refused for its length, so a failure here means
  // bad escaping.
  Require(ParseJsonWithLimits(writer.Finish(), {.maxStringBytes = UINT64_MAX}).value.has_value());
  return 0;
}
