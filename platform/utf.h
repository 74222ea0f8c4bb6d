// Between the UTF-8 of the model and of files, and the UTF-16 of Windows. Includes no Windows header.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zorv::platform {

// Empty for text that is not valid UTF-16: a damaged name must not turn into the name of something else.
std::string ToUtf8(std::wstring_view text);
std::string ToUtf8(std::u16string_view text);

// For showing: each invalid sequence becomes U+FFFD.
std::wstring Utf8ToWide(std::string_view text);
// The same, onto the end of `wide`, which spares an allocation for each of many short texts.
void AppendUtf8ToWide(std::wstring& wide, std::string_view text);
// For handing to Windows as a name or a path: nothing for invalid input.
std::optional<std::wstring> Utf8ToWideStrict(std::string_view text);

}  // namespace zorv::platform
