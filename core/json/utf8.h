// Well-formed UTF-8, as the JSON reader demands it and the writer ensures it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zorv::core {

struct Utf8Sequence {
  std::size_t length;  // of an ill-formed sequence, the bytes that one replacement character stands for
  bool wellFormed;
};

// Judges the sequence at the start of a text that is not empty.
constexpr Utf8Sequence ScanUtf8Sequence(std::string_view text) {
  const unsigned char lead = text.front();
  if (lead < 0x80) return {1, true};
  if (lead < 0xC2 || lead > 0xF4) return {1, false};

  // The second byte's range excludes overlong forms, surrogates and code points beyond U+10FFFF.
  unsigned char lowest = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
  unsigned char highest = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
  const std::size_t length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  for (std::size_t i = 1; i < length; ++i) {
    if (i == text.size()) return {i, false};
    const unsigned char next = text[i];
    if (next < lowest || next > highest) return {i, false};
    lowest = 0x80;
    highest = 0xBF;
  }
  return {length, true};
}

inline void AppendUtf8(std::string& text, char32_t code_point) {
  constexpr unsigned char kLeadMarks[] = {0x00, 0xC0, 0xE0, 0xF0};
  int trailing = (code_point >= 0x80) + (code_point >= 0x800) + (code_point >= 0x10000);
  text += static_cast<char>(kLeadMarks[trailing] | code_point >> 6 * trailing);
  while (trailing-- > 0) text += static_cast<char>(0x80 | (code_point >> 6 * trailing & 0x3F));
}

}  // namespace zorv::core
