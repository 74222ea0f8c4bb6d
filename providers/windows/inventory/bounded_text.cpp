#include "providers/windows/inventory/bounded_text.h"

#include "platform/utf.h"

namespace zorv::providers {
namespace {

template <typename View>
std::optional<std::string> Convert(View text) {
  std::string converted = platform::ToUtf8(text);
  if (converted.empty() && !text.empty()) return std::nullopt;
  return converted;
}

}  // namespace

std::optional<std::u16string> TerminatedUtf16(core::ByteSpan bytes) {
  std::u16string text;
  while (const auto unit = core::ReadAt<char16_t>(bytes, text.size() * sizeof(char16_t))) {
    if (*unit == 0) return text;
    text += *unit;
  }
  return std::nullopt;
}

std::optional<std::string> StrictUtf8(std::u16string_view text) { return Convert(text); }
std::optional<std::string> StrictUtf8(std::wstring_view text) { return Convert(text); }

std::optional<std::string> BoundedWideToUtf8(std::uintptr_t address, core::ByteSpan buffer) {
  // An address below the buffer wraps round to an offset far beyond it.
  const std::uintptr_t offset = address - reinterpret_cast<std::uintptr_t>(buffer.data());
  if (offset >= buffer.size() || offset % sizeof(char16_t) != 0) return std::nullopt;
  const std::optional<std::u16string> text = TerminatedUtf16(buffer.subspan(offset));
  return text ? StrictUtf8(*text) : std::nullopt;
}

}  // namespace zorv::providers
