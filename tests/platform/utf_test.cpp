/*
 * Checks conversion between UTF-8 and UTF-16 at the edges of what is valid. Malformed UTF-16 gives
 * an empty string; malformed UTF-8 is refused by the strict conversion and shown with replacement
 * characters by the lenient ones.
 */
#include "platform/utf.h"

#include <gtest/gtest.h>

namespace zorv::platform {
namespace {

TEST(Utf, RoundTripsTheEdgesOfEveryLength) {
  using namespace std::string_literals;
  // The first and last code point of each length from one to four bytes. The suffix s keeps the
  // leading null, which would otherwise end the string at once.
  const std::string utf8 = "\0\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"s;
  const std::wstring utf16 = {0, 0x7F, 0x80, 0x7FF, 0x800, 0xFFFF, 0xD800, 0xDC00, 0xDBFF, 0xDFFF};
  EXPECT_EQ(ToUtf8(utf16), utf8);
  EXPECT_EQ(ToUtf8(std::u16string(utf16.begin(), utf16.end())), utf8);
  EXPECT_EQ(Utf8ToWideStrict(utf8), utf16);
}

TEST(Utf, ALoneSurrogateGivesNoTextAtAll) {
  // In turn: a high surrogate at the end, one before a letter, two low ones and two high ones.
  for (const std::wstring& text : {std::wstring{'a', 0xD800}, {0xD800, 'a'}, {0xDC00, 0xDC00}, {0xD800, 0xD800}}) {
    EXPECT_EQ(ToUtf8(text), "");
  }
}

TEST(Utf, BadBytesAreRefusedForNamesAndReplacedForShowing) {
  // A stray continuation, two overlong slashes, a surrogate, one past the last code point, and a cut sequence.
  for (const std::string bad : {"\x80", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82"}) {
    EXPECT_EQ(Utf8ToWideStrict(bad), std::nullopt);
    const std::wstring shown = Utf8ToWide('<' + bad + '>');
    ASSERT_GT(shown.size(), 2u);
    // How many replacement characters stand for a bad sequence is left open: at least one, and
    // nothing else between the brackets.
    EXPECT_EQ(shown, L'<' + std::wstring(shown.size() - 2, 0xFFFD) + L'>');
  }
}

TEST(Utf, AppendingKeepsWhatIsThere) {
  std::wstring text = L"a";
  // The last byte is a stray continuation and becomes U+FFFD, while the four bytes before it
  // become a surrogate pair.
  AppendUtf8ToWide(text, "b\xC3\xA9\xF0\x90\x80\x80\x80");
  EXPECT_EQ(text, (std::wstring{'a', 'b', 0xE9, 0xD800, 0xDC00, 0xFFFD}));
}

}  // namespace
}  // namespace zorv::platform
