// Plain text and a little Markdown as RTF. The result is ASCII, and nothing in the text can become an RTF command.
// Usable from any thread.
#pragma once

#include <string>
#include <string_view>

namespace zorv::host {

// Knows headings, bullets, code blocks, and inline code, bold and italic.
std::string BuildMarkdownRtf(std::wstring_view text, bool dark);
std::string BuildPlainTextRtf(std::wstring_view text, bool dark);

}  // namespace zorv::host
