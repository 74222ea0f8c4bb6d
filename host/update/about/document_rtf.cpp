/*
 * Turns text into one RTF string in a single pass over its lines. Both builders split the text
 * first, then append to a string that starts with a header and ends with the brace closing the
 * header's outer group. Text goes through the escaper one character at a time, so only literals
 * from this code act as RTF commands. The Markdown builder carries two states from line to line:
 * whether it is inside a code block, and whether a paragraph group is still open.
 */
#include "host/update/about/document_rtf.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace zorv::host {
namespace {

// Colour 1 is for inline code, colour 2 for text on a dark background.
constexpr std::string_view kMarkdownHeader =
    R"({\rtf1\ansi\deff0{\fonttbl{\f0\fswiss Segoe UI;}{\f1\fmodern Consolas;}})"
    R"({\colortbl;\red150\green50\blue40;\red235\green235\blue235;}\fs20)";
// This colour table has a single entry, so light text is colour 1 here but colour 2 under the
// Markdown header. Each builder's colour number must match its own header.
constexpr std::string_view kPlainHeader =
    R"({\rtf1\ansi\deff0{\fonttbl{\f0\fswiss Segoe UI;}}{\colortbl;\red235\green235\blue235;}\fs20)";

// A line that is a paragraph of its own.
struct MarkedLine {
  std::wstring_view marker;
  std::string_view format;
  std::string_view lead;
};

// The blank is part of each marker, so "## x" does not match "# " and the order of the entries
// does not matter. "#### x" matches none and becomes ordinary text.
constexpr MarkedLine kMarkedLines[] = {
    {L"# ", R"({\b\fs32\sb240\sa120)", ""},
    {L"## ", R"({\b\fs26\sb240\sa120)", ""},
    {L"### ", R"({\b\fs22\sb240\sa120)", ""},
    {L"- ", R"({\li360\fi-180\sa60)", R"(\bullet\tab )"},
    {L"* ", R"({\li360\fi-180\sa60)", R"(\bullet\tab )"},
};

const MarkedLine* FindMarkedLine(std::wstring_view line) {
  for (const MarkedLine& kind : kMarkedLines) {
    if (line.starts_with(kind.marker)) return &kind;
  }
  return nullptr;
}

// Without carriage returns and trailing blanks.
std::vector<std::wstring> SplitDocumentLines(std::wstring_view text) {
  // Starts with one line, so empty text still gives one empty line.
  std::vector<std::wstring> lines(1);
  for (const wchar_t unit : text) {
    if (unit == L'\n') {
      lines.emplace_back();
    } else if (unit != L'\r') {
      lines.back() += unit;
    }
  }
  // For a line of blanks the search gives npos, and npos + 1 is 0, so the whole line is erased.
  for (std::wstring& line : lines) line.erase(line.find_last_not_of(L" \t") + 1);
  return lines;
}

void AppendRtfEscaped(std::string& rtf, std::wstring_view text) {
  for (const wchar_t unit : text) {
    if (unit < L' ' || unit > L'~') {
      rtf += "\\u" + std::to_string(static_cast<std::int16_t>(unit)) + '?';
      continue;
    }
    if (unit == L'\\' || unit == L'{' || unit == L'}') rtf += '\\';
    rtf += static_cast<char>(unit);
  }
}

void AppendRtfInline(std::string& rtf, std::wstring_view line) {
  bool code = false, bold = false, italic = false;
  const auto toggle = [&rtf](bool& open, const char* opening) {
    open = !open;
    rtf += open ? opening : "}";
  };
  for (; !line.empty(); line.remove_prefix(1)) {
    if (line.front() == L'`') {
      toggle(code, R"({\f1\cf1 )");
    } else if (code || line.front() != L'*') {
      AppendRtfEscaped(rtf, line.substr(0, 1));
    } else if (line.starts_with(L"**")) {
      toggle(bold, R"({\b )");
      // Drops the first asterisk of the pair; the loop's own step drops the second.
      line.remove_prefix(1);
    } else {
      toggle(italic, R"({\i )");
    }
  }
  // A marker left open at the end of the line is closed here. Without this the braces would not
  // balance, and the paragraph's closing brace would end the wrong group.
  for (const bool open : {code, bold, italic}) {
    if (open) rtf += '}';
  }
}

}  // namespace

std::string BuildMarkdownRtf(std::wstring_view text, bool dark) {
  const std::string_view color = dark ? R"(\cf2 )" : R"(\cf0 )";
  std::string rtf = std::string(kMarkdownHeader).append(color);
  bool in_code = false;
  bool paragraph_open = false;
  const auto close_paragraph = [&] {
    if (std::exchange(paragraph_open, false)) rtf += R"(\par})";
  };
  const auto open_paragraph = [&](std::string_view format) {
    close_paragraph();
    rtf.append(format).append(color);
    paragraph_open = true;
  };

  for (const std::wstring_view line : SplitDocumentLines(text)) {
    if (line.starts_with(L"```")) {
      close_paragraph();
      in_code = !in_code;
    } else if (in_code) {
      // Code is tested before the empty line, so blank lines inside a block survive as paragraphs
      // of their own.
      open_paragraph(R"({\f1\fs18\li360)");
      AppendRtfEscaped(rtf, line);
    } else if (line.empty()) {
      close_paragraph();
    } else if (const MarkedLine* const kind = FindMarkedLine(line)) {
      open_paragraph(kind->format);
      rtf += kind->lead;
      AppendRtfInline(rtf, line.substr(kind->marker.size()));
      close_paragraph();
    } else {
      // Neighbouring lines of ordinary text flow into one paragraph, joined by a blank, until an
      // empty line, a marked line or a code fence ends it.
      paragraph_open ? rtf.push_back(' ') : open_paragraph(R"({\sa120)");
      AppendRtfInline(rtf, line);
    }
  }
  close_paragraph();
  return rtf + '}';
}

std::string BuildPlainTextRtf(std::wstring_view text, bool dark) {
  std::string rtf = std::string(kPlainHeader) + (dark ? R"(\cf1 )" : R"(\cf0 )");
  for (const std::wstring& line : SplitDocumentLines(text)) {
    AppendRtfEscaped(rtf, line);
    rtf += R"(\par )";
  }
  return rtf + '}';
}

}  // namespace zorv::host
