/*
 * Turns JSON text into a tree of JsonValue in one pass, stopping at the first breach of the
 * grammar or of a limit. ReadValue chooses a reader by the next byte, and the readers of arrays
 * and objects call it again one level deeper. All of them move one shared position, and a failure
 * is stored once and passed up as false. Siblings at one depth take turns with the same Level,
 * which two open containers never share.
 */
#include "core/json/reader.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <deque>
#include <functional>

#include "core/json/utf8.h"

namespace zorv::core {
namespace {

constexpr char32_t kFirstHighSurrogate = 0xD800;
constexpr char32_t kFirstLowSurrogate = 0xDC00;
constexpr char32_t kSurrogatesPerHalf = 0x400;

constexpr bool IsSurrogate(char32_t unit, char32_t first) { return unit >= first && unit < first + kSurrogatesPerHalf; }
constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsWhitespace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }
// The parameter is unsigned so that bytes from 0x80 up compare as large, not negative. The zero
// that Peek gives at the end is refused too, which ends a plain run there.
constexpr bool StandsForItself(unsigned char c) { return c >= 0x20 && c < 0x80 && c != '"' && c != '\\'; }

// Finds a repeated key in an object that is being read: a hash table of the members' positions.
class KeyIndex {
 public:
  // To be called for each member in turn. False when an earlier member has the last one's key.
  bool AddLast(const JsonObject& object) {
    // A size of 1 means that a new object has begun, so the positions left by its predecessor must
    // go. Otherwise the table grows before it is more than half full: with 64 slots the 33rd
    // member brings 256. The members put back are already known to differ.
    if (object.size() == 1 || object.size() * 2 > slots_.size()) {
      slots_.assign(std::max(kLeastSlots, std::bit_ceil(object.size() * 4)), kFree);
      for (std::size_t member = 0; member + 1 < object.size(); ++member) Insert(object, member);
    }
    return Insert(object, object.size() - 1);
  }

 private:
  static constexpr std::size_t kLeastSlots = 64;
  static constexpr std::size_t kFree = SIZE_MAX;

  // Probes slot after slot from the hash. The mask needs a power of two as the size, and the
  // search ends because AddLast keeps at least half of the slots free.
  bool Insert(const JsonObject& object, std::size_t member) {
    const std::string& key = object[member].key;
    const std::size_t mask = slots_.size() - 1;
    std::size_t slot = std::hash<std::string>()(key) & mask;
    for (; slots_[slot] != kFree; slot = (slot + 1) & mask) {
      if (object[slots_[slot]].key == key) return false;
    }
    // A position, unlike a pointer, stays good when the object moves its members to grow.
    slots_[slot] = member;
    return true;
  }

  std::vector<std::size_t> slots_;
};

// What the containers at one depth hand on to each other, to save allocations.
struct Level {
  KeyIndex keys;
  // Neighbours tend to be alike, so each starts with room for as much as the last one held.
  // Each size is used once, so no document can waste more room than it fills.
  std::size_t lastSize = 0;
};

}  // namespace

// Recursive descent. Each Read function starts at the first byte of its construct, and returns false after Fail.
class JsonParser {
 public:
  // A caller may lower the nesting limit but not raise it past kDeepestJsonNesting, which bounds
  // the recursion on the stack.
  JsonParser(std::string_view text, const JsonParseLimits& limits)
      : text_(text), limits_(limits), max_depth_(std::min(limits.maxDepth, kDeepestJsonNesting)) {}

  // For a temporary parser, used once: it moves the stored failure out and leaves the position at
  // the end.
  JsonParseResult ParseJsonDocument() && {
    JsonValue root;
    SkipWhitespace();
    if (!ReadValue(root, 0)) return std::move(failure_);
    SkipWhitespace();
    if (!AtEnd()) return {.error = JsonParseError::kTrailingData, .message = "unexpected data after JSON value"};
    return {.value = std::move(root)};
  }

 private:
  using enum JsonParseError;

  bool ReadValue(JsonValue& value, std::size_t depth) {
    // The root has depth 0, so a limit of 2 admits [[1]] and refuses [[[1]]].
    if (depth > max_depth_) return Fail("JSON nesting limit exceeded", kNestingDepth);
    // Containers count as values, keys do not. With a limit of 3 the fourth value fails.
    if (values_started_++ >= limits_.maxValues) return Fail("JSON value-count limit exceeded", kValueCount);
    if (AtEnd()) return Fail("unexpected end of JSON");

    JsonValue::Content& content = value.content_;
    switch (Peek()) {
      case '"':
        return ReadString(content.emplace<std::string>());
      case '[':
        return ReadArray(content.emplace<JsonArray>(), depth);
      case '{':
        return ReadObject(content.emplace<JsonObject>(), depth);
      case 't':
        content = true;
        return ReadLiteral("true");
      case 'f':
        content = false;
        return ReadLiteral("false");
      case 'n':
        // Nothing is assigned: the value comes in newly constructed and keeps that content.
        return ReadLiteral("null");
      default:
        if (Peek() != '-' && !IsDigit(Peek())) return Fail("invalid JSON value");
        return ReadNumber(value);
    }
  }

  // Looks no further than the literal itself, so in "truex" the x is refused by whoever reads on.
  bool ReadLiteral(std::string_view literal) { return Take(literal) || Fail("invalid JSON literal"); }

  bool ReadNumber(JsonValue& value) {
    const std::size_t start = position_;
    if (Take('-') && AtEnd()) return Fail("truncated number");
    // A zero must stand alone before the fraction or exponent: 0 and 0.5 pass, 01 does not.
    if (Take('0')) {
      if (IsDigit(Peek())) return Fail("leading zero in number");
    } else if (!TakeDigits()) {
      return Fail("invalid number");
    }
    if (Take('.') && !TakeDigits()) return Fail("invalid number fraction");
    if (Take('e') || Take('E')) {
      if (!Take('+')) Take('-');
      if (!TakeDigits()) return Fail("invalid number exponent");
    }
    if (position_ - start > limits_.maxNumberChars) return Fail("JSON number limit exceeded", kTokenSize);
    // Hands over the source text, whose form has been checked by now.
    value.SetNumber(Since(start));
    return true;
  }

  bool ReadString(std::string& decoded) {
    Take('"');
    while (!Take('"')) {
      if (AtEnd()) return Fail("unterminated string");
      if (StandsForItself(Peek())) {
        CopyPlainRun(decoded);
      } else if (!(Take('\\') ? ReadEscape(decoded) : ReadUtf8Sequence(decoded))) {
        return false;
      }
      if (decoded.size() > limits_.maxStringBytes) return Fail("JSON string limit exceeded", kTokenSize);
    }
    return true;
  }

  // Stops after the byte that goes over the limit, since that is where the error is reported.
  void CopyPlainRun(std::string& decoded) {
    const std::size_t start = position_;
    // Cannot go below zero, because ReadString checks the size after each step. With room for 3
    // bytes the loop takes up to 4, and that check then fails.
    const std::uint64_t room = limits_.maxStringBytes - decoded.size();
    while (StandsForItself(Peek()) && position_ - start <= room) ++position_;
    decoded += Since(start);
  }

  bool ReadUtf8Sequence(std::string& decoded) {
    // Steps over the first byte at once, so an error is reported just after it; the rest of the
    // sequence is added below. ReadString has made sure that a byte is left.
    const std::string_view rest = text_.substr(position_++);
    if (static_cast<unsigned char>(rest.front()) < 0x20) return Fail("control character in string");
    const Utf8Sequence sequence = ScanUtf8Sequence(rest);
    if (!sequence.wellFormed) return Fail("invalid UTF-8 in string");
    decoded += rest.substr(0, sequence.length);
    position_ += sequence.length - 1;
    return true;
  }

  bool ReadEscape(std::string& decoded) {
    constexpr std::string_view kLetters = "\"\\/bfnrt";
    constexpr std::string_view kMeanings = "\"\\/\b\f\n\r\t";
    if (AtEnd()) return Fail("truncated string escape");
    if (Take('u')) return ReadCodePoint(decoded);
    // The two strings run in parallel: n is at place 5 in the first, and a line feed at place 5 in
    // the second.
    const std::size_t letter = kLetters.find(text_[position_++]);
    if (letter == std::string_view::npos) return Fail("invalid string escape");
    decoded += kMeanings[letter];
    return true;
  }

  bool ReadCodePoint(std::string& decoded) {
    std::uint32_t code_point = 0;
    if (!ReadHexUnit(code_point)) return false;
    if (IsSurrogate(code_point, kFirstLowSurrogate)) return Fail("unpaired low surrogate");
    if (IsSurrogate(code_point, kFirstHighSurrogate)) {
      std::uint32_t low = 0;
      if (!Take("\\u")) return Fail("unpaired high surrogate");
      if (!ReadHexUnit(low)) return false;
      if (!IsSurrogate(low, kFirstLowSurrogate)) return Fail("invalid surrogate pair");
      code_point = 0x10000 + (code_point - kFirstHighSurrogate) * kSurrogatesPerHalf + (low - kFirstLowSurrogate);
    }
    AppendUtf8(decoded, code_point);
    return true;
  }

  bool ReadHexUnit(std::uint32_t& unit) {
    constexpr std::size_t kDigits = 4;
    if (text_.size() - position_ < kDigits) return Fail("truncated unicode escape");
    const char* first = text_.data() + position_;
    const std::size_t digits = std::from_chars(first, first + kDigits, unit, 16).ptr - first;
    position_ += std::min(digits + 1, kDigits);
    return digits == kDigits || Fail("invalid unicode escape");
  }

  bool ReadArray(JsonArray& array, std::size_t depth) {
    TakePunctuation('[');
    if (Take(']')) return true;
    Level& level = LevelAt(depth);
    array.reserve(level.lastSize);
    do {
      // A comma before the closing bracket fails here, since ] starts no value.
      if (!ReadValue(array.emplace_back(), depth + 1)) return false;
      if (array.size() > limits_.maxArrayElements) return Fail("JSON array-element limit exceeded", kContainerSize);
    } while (TakePunctuation(','));
    level.lastSize = array.size();
    return Take(']') || Fail("missing comma in array");
  }

  bool ReadObject(JsonObject& object, std::size_t depth) {
    TakePunctuation('{');
    if (Take('}')) return true;
    Level& level = LevelAt(depth);
    object.reserve(level.lastSize);
    do {
      if (Peek() != '"') return Fail("object key must be a string");
      JsonMember& member = object.emplace_back();
      if (!ReadString(member.key)) return false;
      // Must run for each member, the first included, as that is what clears the index. It comes
      // before the value, so a repeated key fails without its value being read.
      if (!level.keys.AddLast(object)) return Fail("duplicate object key", kDuplicateKey);
      if (!TakePunctuation(':')) return Fail("missing colon after object key");
      if (!ReadValue(member.value, depth + 1)) return false;
      if (object.size() > limits_.maxObjectMembers) return Fail("JSON object-member limit exceeded", kContainerSize);
    } while (TakePunctuation(','));
    level.lastSize = object.size();
    return Take('}') || Fail("missing comma in object");
  }

  // Adding one level is enough because depth grows one step at a time: a container fetches its own
  // level before it reads anything inside.
  Level& LevelAt(std::size_t depth) { return depth < levels_.size() ? levels_[depth] : levels_.emplace_back(); }

  bool AtEnd() const { return position_ == text_.size(); }
  // Zero at the end, which no rule of the grammar accepts.
  char Peek() const { return AtEnd() ? '\0' : text_[position_]; }
  std::string_view Since(std::size_t start) const { return {text_.data() + start, position_ - start}; }

  bool Take(char expected) {
    if (Peek() != expected) return false;
    ++position_;
    return true;
  }

  bool Take(std::string_view expected) {
    if (!text_.substr(position_).starts_with(expected)) return false;
    position_ += expected.size();
    return true;
  }

  bool TakeDigits() {
    const std::size_t start = position_;
    position_ = std::find_if_not(text_.begin() + start, text_.end(), IsDigit) - text_.begin();
    return position_ > start;
  }

  // Skips the whitespace in front even when it returns false, so that the closing bracket can be
  // taken directly afterwards.
  bool TakePunctuation(char expected) {
    SkipWhitespace();
    if (!Take(expected)) return false;
    SkipWhitespace();
    return true;
  }

  void SkipWhitespace() {
    while (IsWhitespace(Peek())) ++position_;
  }

  // Returns false so that a reader can fail in a single expression. The message gives the position
  // at the time of the call, so a reader must move there first.
  [[gnu::cold]] bool Fail(const char* what, JsonParseError error = kSyntax) {
    failure_ = {.error = error, .message = what + (" at byte " + std::to_string(position_))};
    return false;
  }

  // Only a view: the caller's text must outlive the parse.
  const std::string_view text_;
  const JsonParseLimits limits_;
  const std::uint64_t max_depth_;
  std::size_t position_ = 0;
  std::uint64_t values_started_ = 0;
  std::deque<Level> levels_;  // growing leaves references valid
  JsonParseResult failure_;
};

JsonParseResult ParseJson(std::string_view text) { return ParseJsonWithLimits(text, {}); }

JsonParseResult ParseJsonWithLimits(std::string_view text, const JsonParseLimits& limits) {
  return JsonParser(text, limits).ParseJsonDocument();
}

}  // namespace zorv::core
