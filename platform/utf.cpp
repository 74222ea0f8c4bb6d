#include "platform/utf.h"

namespace zorv::platform {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kHighSurrogate = 0xD800;
constexpr char32_t kLowSurrogate = 0xDC00;
constexpr char32_t kSurrogateEnd = 0xE000;
constexpr char32_t kFirstSupplementary = 0x10000;
constexpr char32_t kLastCodePoint = 0x10FFFF;

void AppendUtf8(std::string& text, char32_t code) {
  constexpr unsigned char kLeadBits[] = {0x00, 0xC0, 0xE0, 0xF0};
  int trailing = (code >= 0x80) + (code >= 0x800) + (code >= kFirstSupplementary);
  text += static_cast<char>(kLeadBits[trailing] | (code >> (6 * trailing)));
  while (trailing-- > 0) text += static_cast<char>(0x80 | ((code >> (6 * trailing)) & 0x3F));
}

template <typename Unit>
std::string Encode(std::basic_string_view<Unit> text) {
  std::string result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto code = static_cast<char32_t>(text[i]);
    if (code >= kHighSurrogate && code < kSurrogateEnd) {
      const char32_t low = code < kLowSurrogate && ++i < text.size() ? text[i] : 0;
      if (low < kLowSurrogate || low >= kSurrogateEnd) return {};
      code = kFirstSupplementary + ((code - kHighSurrogate) << 10) + (low - kLowSurrogate);
    }
    if (code > kLastCodePoint) return {};
    AppendUtf8(result, code);
  }
  return result;
}

// Decodes the sequence at `position` and moves past it, or past as much of it as was well formed.
std::optional<char32_t> DecodeNext(std::string_view text, std::size_t& position) {
  constexpr char32_t kSmallest[] = {0, 0x80, 0x800, kFirstSupplementary};
  const auto lead = static_cast<unsigned char>(text[position++]);
  if (lead < 0x80) return lead;
  if (lead < 0xC2 || lead > 0xF4) return std::nullopt;
  const int trailing = 1 + (lead >= 0xE0) + (lead >= 0xF0);
  char32_t code = lead & (0x3F >> trailing);
  for (int i = 0; i < trailing; ++i) {
    if (position == text.size() || (text[position] & 0xC0) != 0x80) return std::nullopt;
    code = (code << 6) | (text[position++] & 0x3F);
  }
  const bool surrogate = code >= kHighSurrogate && code < kSurrogateEnd;
  if (code < kSmallest[trailing] || code > kLastCodePoint || surrogate) return std::nullopt;
  return code;
}

// No sequence gives more UTF-16 units than it has bytes, so the text is sized once and trimmed after.
void AppendDecoded(std::wstring& result, std::string_view text, bool& valid) {
  std::size_t written = result.size();
  result.resize(written + text.size());
  for (std::size_t position = 0; position < text.size();) {
    // Names and paths are nearly always ASCII.
    if (const auto byte = static_cast<unsigned char>(text[position]); byte < 0x80) {
      result[written++] = static_cast<wchar_t>(byte);
      ++position;
      continue;
    }
    const std::optional<char32_t> decoded = DecodeNext(text, position);
    valid = valid && decoded;
    const char32_t code = decoded.value_or(kReplacement);
    if (code < kFirstSupplementary) {
      result[written++] = static_cast<wchar_t>(code);
    } else {
      result[written++] = static_cast<wchar_t>(kHighSurrogate + ((code - kFirstSupplementary) >> 10));
      result[written++] = static_cast<wchar_t>(kLowSurrogate + (code & 0x3FF));
    }
  }
  result.resize(written);
}

std::wstring Decode(std::string_view text, bool& valid) {
  std::wstring result;
  AppendDecoded(result, text, valid);
  return result;
}

}  // namespace

std::string ToUtf8(std::wstring_view text) { return Encode(text); }
std::string ToUtf8(std::u16string_view text) { return Encode(text); }

std::wstring Utf8ToWide(std::string_view text) {
  bool valid = true;
  return Decode(text, valid);
}

void AppendUtf8ToWide(std::wstring& wide, std::string_view text) {
  bool valid = true;
  AppendDecoded(wide, text, valid);
}

std::optional<std::wstring> Utf8ToWideStrict(std::string_view text) {
  bool valid = true;
  std::wstring result = Decode(text, valid);
  if (!valid) return std::nullopt;
  return result;
}

}  // namespace zorv::platform
