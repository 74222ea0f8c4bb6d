// printf into a string, with the format checked at compile time.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string>

namespace zorv::core {

[[gnu::format(printf, 1, 2)]] inline std::string Printf(const char* format, ...) {
  char small[128];
  va_list arguments, again;
  va_start(arguments, format);
  va_copy(again, arguments);
  const int length = std::vsnprintf(small, sizeof(small), format, arguments);
  std::string text(length > 0 ? length : 0, '\0');
  if (text.size() < sizeof(small)) {
    text.assign(small, text.size());
  } else {
    std::vsnprintf(text.data(), text.size() + 1, format, again);
  }
  va_end(again);
  va_end(arguments);
  return text;
}

}  // namespace zorv::core
