// Case folding for identifiers. Only A to Z change, so that a key never depends on the user's locale.
#pragma once

#include <string>

namespace zorv::core {

template <typename Char>
constexpr Char LowercaseAscii(Char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<Char>(c - 'A' + 'a') : c;
}

inline std::string LowercaseString(std::string text) {
  for (char& c : text) c = LowercaseAscii(c);
  return text;
}

inline std::wstring LowercaseWideString(std::wstring text) {
  for (wchar_t& c : text) c = LowercaseAscii(c);
  return text;
}

}  // namespace zorv::core
