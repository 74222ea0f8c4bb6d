// Building, folding and searching the wide texts of the user interface. Usable from any thread.
#pragma once

#include <string>
#include <string_view>

#include "platform/utf.h"

namespace zorv::host {

using platform::AppendUtf8ToWide;
using platform::Utf8ToWide;
// For showing and exporting: an unpaired surrogate becomes U+FFFD.
std::string WideToUtf8(std::wstring_view text);

// A wide text argument is "%ls".
std::wstring WidePrintf(const wchar_t* format, ...);

template <typename Texts>
std::wstring JoinTexts(const Texts& texts, std::wstring_view separator) {
  std::wstring joined;
  std::wstring_view gap;
  for (const auto& text : texts) {
    joined.append(gap).append(text);
    gap = separator;
  }
  return joined;
}

std::wstring_view TrimText(std::wstring_view text);

// Folds the letters of every script, whatever the user's locale.
std::wstring ToLowerText(std::wstring_view text);
// The same into a string that keeps its room, for callers that fold a text for each of many rows.
void WriteLowerText(std::wstring_view text, std::wstring& lowered);
bool ContainsIgnoreCase(std::wstring_view haystack, std::wstring_view needle);

// What the user typed into a search box, folded once for all the rows that it is held against. An empty one
// matches everything.
class SearchText {
 public:
  SearchText() = default;
  explicit SearchText(std::wstring_view needle) : needle_(ToLowerText(needle)) {}

  bool IsEmpty() const { return needle_.empty(); }
  const std::wstring& Lowered() const { return needle_; }

  bool Matches(std::wstring_view text) const;
  bool Matches(std::string_view utf8) const;
  template <typename... Texts>
  bool MatchesAny(const Texts&... texts) const {
    return (Matches(texts) || ...);
  }

  bool operator==(const SearchText&) const = default;

 private:
  std::wstring needle_;
};

}  // namespace zorv::host
