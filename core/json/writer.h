// Writes compact JSON in document order, putting in the commas and colons itself. A call that would make the text
// ill-formed is a programming error and throws std::logic_error. A writer belongs to one thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/json/value.h"

namespace zorv::core {

class JsonWriter {
 public:
  void BeginObject();
  void EndObject();
  void BeginArray();
  void EndArray();

  // Returns the writer, so that a member takes one line: writer.WriteKey("width").WriteInteger(width).
  JsonWriter& WriteKey(std::string_view key);

  void WriteString(std::string_view text);  // ill-formed UTF-8 becomes U+FFFD, in keys too
  void WriteNumber(double number);          // as %.17g; throws std::invalid_argument unless finite
  void WriteInteger(std::int64_t number);
  void WriteUnsigned(std::uint64_t number);
  void WriteBool(bool flag);
  void WriteNull();
  void WriteNumberText(std::string_view token);  // unchecked: for a token that the reader gave

  // Hands over the text, after which the writer is spent.
  std::string Finish();

 private:
  enum class Container : std::uint32_t { kObject, kArray };

  struct JsonWriterFrame {
    Container kind;
    bool first = true;
    bool keyPending = false;
  };

  void BeforeValue();
  void BeforeEntry();
  void WriteToken(std::string_view token);
  bool IsBetweenEntriesOf(Container kind) const;

  std::string text_;
  std::vector<JsonWriterFrame> open_;
  bool root_written_ = false;
};

// Writes a parsed value back, with its numbers exactly as they were read.
void CopyJsonValue(JsonWriter& writer, const JsonValue& value);

}  // namespace zorv::core
