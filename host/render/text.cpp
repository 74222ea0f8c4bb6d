/*
 * Converts, formats, trims and case-folds strings for the interface. Folding has a cheap path for
 * ASCII and hands other texts to Windows under the invariant locale. SearchText holds its needle
 * already folded, so Matches() has only the given text left to fold, and UTF-8 input is widened
 * only when it has a non-ASCII byte.
 */
#include "host/render/text.h"

#include <windows.h>

#include <algorithm>
#include <cstdarg>
#include <cwchar>
#include <type_traits>

#include "core/model/lowercase.h"

namespace zorv::host {
namespace {

template <typename Char>
bool IsAscii(std::basic_string_view<Char> text) {
  // Plain char can be signed, which would make the byte 0xC3 negative and let it pass as below
  // 0x80.
  return std::ranges::all_of(text, [](Char c) { return static_cast<std::make_unsigned_t<Char>>(c) < 0x80; });
}

}  // namespace

std::string WideToUtf8(std::wstring_view text) {
  const int length = static_cast<int>(text.size());
  std::string utf8(WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), length, utf8.data(), static_cast<int>(utf8.size()), nullptr, nullptr);
  return utf8;
}

std::wstring WidePrintf(const wchar_t* format, ...) {
  // vswprintf does not tell how much room it needs.
  constexpr std::size_t kFirstSize = 128, kLargestSize = 1 << 22;
  std::wstring text;
  // Tries 128, 1024 and so on up to 4194304 characters, and gives an empty text when even that
  // fails.
  for (std::size_t size = kFirstSize; size <= kLargestSize; size *= 8) {
    text.resize(size);
    va_list arguments;
    // An attempt uses up its argument list, so the next one has to start it afresh.
    va_start(arguments, format);
    const int length = std::vswprintf(text.data(), size, format, arguments);
    va_end(arguments);
    if (length >= 0 && static_cast<std::size_t>(length) < size) return text.substr(0, length);
  }
  return {};
}

std::wstring_view TrimText(std::wstring_view text) {
  constexpr std::wstring_view kBlanks = L" \t\n\v\f\r\u00A0";
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == text.npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

std::wstring ToLowerText(std::wstring_view text) {
  std::wstring lowered;
  WriteLowerText(text, lowered);
  return lowered;
}

void WriteLowerText(std::wstring_view text, std::wstring& lowered) {
  lowered.assign(text);
  for (wchar_t& c : lowered) c = core::LowercaseAscii(c);
  // The loop above has finished an ASCII text; otherwise Windows maps the original again into the
  // same room, one character for one.
  if (IsAscii(text)) return;
  const int length = static_cast<int>(text.size());
  LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_LOWERCASE, text.data(), length, lowered.data(), length, nullptr, nullptr,
                0);
}

bool ContainsIgnoreCase(std::wstring_view haystack, std::wstring_view needle) {
  return SearchText(needle).Matches(haystack);
}

bool SearchText::Matches(std::wstring_view text) const {
  if (IsEmpty()) return true;
  // A folded needle that still has a non-ASCII letter simply finds nothing here.
  if (IsAscii(text)) return !std::ranges::search(text, needle_, {}, core::LowercaseAscii<wchar_t>).empty();
  return ToLowerText(text).find(needle_) != std::wstring::npos;
}

// ASCII is the same in both encodings, so most texts need no wide copy.
bool SearchText::Matches(std::string_view utf8) const {
  if (IsEmpty()) return true;
  if (!IsAscii(utf8)) return Matches(Utf8ToWide(utf8));
  const auto same = [](char a, wchar_t b) { return static_cast<wchar_t>(a) == b; };
  return !std::ranges::search(utf8, needle_, same, core::LowercaseAscii<char>, core::LowercaseAscii<wchar_t>).empty();
}

}  // namespace zorv::host
