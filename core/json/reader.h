// The one JSON reader: strict RFC 8259 in well-formed UTF-8, without duplicate keys, under the caller's limits.
// It reports the first error and never throws for bad input. Usable from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/json/value.h"

namespace zorv::core {

// Reading a tree, freeing it and writing it back each take some 200 bytes of stack a level, and every thread of the
// program has 1 MiB. No deeper limit is honoured than this one, which keeps to a tenth of that.
inline constexpr std::uint64_t kDeepestJsonNesting = 512;

struct JsonParseLimits {
  std::uint64_t maxDepth = 64;     // the top value has depth 0; at most kDeepestJsonNesting
  std::uint64_t maxValues = 4096;  // in the whole document
  std::uint64_t maxArrayElements = 4096;
  std::uint64_t maxObjectMembers = 1024;
  std::uint64_t maxStringBytes = 1'048'576;  // decoded; keys too
  std::uint64_t maxNumberChars = 1024;
};

enum class JsonParseError : std::uint32_t {
  kNone = 0,
  kSyntax = 1,
  kDuplicateKey = 2,
  kNestingDepth = 3,
  kValueCount = 4,
  kContainerSize = 5,
  kTokenSize = 6,
  kTrailingData = 7,
};

struct JsonParseResult {
  std::optional<JsonValue> value;  // present exactly on success
  JsonParseError error = JsonParseError::kNone;
  std::string message;  // such as "invalid JSON value at byte 3"
};

JsonParseResult ParseJson(std::string_view text);
JsonParseResult ParseJsonWithLimits(std::string_view text, const JsonParseLimits& limits);

}  // namespace zorv::core
