/*
 * Checks case-blind search, conversion between wide text and UTF-8, and translation. MoFile builds
 * a catalogue of one message in memory for tests that look texts up directly; others go through
 * SetUiLanguage, whose setting outlives a test and so is changed back at its end.
 */
#include "host/render/text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "host/render/catalogue.h"
#include "host/render/translation.h"
#include "resources/embedded.h"

namespace zorv::host {
namespace {

std::vector<unsigned char> MoFile(std::string_view english, std::string_view translated) {
  const std::uint32_t english_size = english.size(), translated_size = translated.size();
  // Nine words make 36 bytes. The length and offset of the English text start at byte 20, those of
  // the translation at 28. With "Size" the texts lie at 36 and 40.
  const std::uint32_t words[] = {0x950412de, 0, 1, 20, 28, english_size, 36, translated_size, 36 + english_size};
  const auto* bytes = reinterpret_cast<const unsigned char*>(words);
  std::vector file(bytes, bytes + sizeof(words));
  file.insert(file.end(), english.begin(), english.end());
  file.insert(file.end(), translated.begin(), translated.end());
  return file;
}

TEST(Text, SearchFoldsEveryScript) {
  EXPECT_TRUE(ContainsIgnoreCase(L"Explorer.EXE", L"R.e"));
  EXPECT_TRUE(ContainsIgnoreCase(L"ŽLUŤOUČKÝ Дом", L"čký дОМ"));
  EXPECT_TRUE(ContainsIgnoreCase(L"", L""));
  EXPECT_FALSE(ContainsIgnoreCase(L"cafe", L"café"));
  EXPECT_TRUE(SearchText(L"É").MatchesAny(L"none", std::string("café")));
}

TEST(Text, LoweringIntoAStringLeavesNothingOfItsEarlierText) {
  std::wstring lowered = L"C:\\PROGRAM FILES\\LONGER NAME.EXE";
  WriteLowerText(L"ŽLUŤ.EXE", lowered);
  EXPECT_EQ(lowered, L"žluť.exe");
  WriteLowerText(L"A.EXE", lowered);
  EXPECT_EQ(lowered, L"a.exe");
  EXPECT_EQ(ToLowerText(L"Дом.EXE"), L"дом.exe");
}

TEST(Text, SearchMatchesUtf8AsItsWideText) {
  struct Case {
    const wchar_t* needle;
    const char* utf8;
    bool matches;
  };
  for (const auto& [needle, utf8, matches] :
       {Case{L"R.e", "Explorer.EXE", true}, Case{L"", "", true}, Case{L"exe\\W", "C:\\WORKER.EXE\\w", true},
        Case{L"é", "cafe", false}, Case{L"É", "CAFÉ", true}, Case{L"ab", "a", false}, Case{L"a", "\xFF", false}}) {
    EXPECT_EQ(SearchText(needle).Matches(std::string_view(utf8)), matches) << utf8;
    // Searching UTF-8 directly must agree with searching its wide form, also for the invalid byte
    // in the last case.
    EXPECT_EQ(SearchText(needle).Matches(std::string_view(utf8)), SearchText(needle).Matches(Utf8ToWide(utf8)));
  }
}

TEST(Text, SurvivesLongAndDamagedInput) {
  const std::wstring long_text(5000, L'ж');
  EXPECT_EQ(WidePrintf(L"%ls %d", long_text.c_str(), 7), long_text + L" 7");
  // A surrogate without its partner becomes U+FFFD, three bytes in UTF-8, and the letters around
  // it stay.
  EXPECT_EQ(WideToUtf8(L"a\xD800z"), "a\xEF\xBF\xBDz");
}

TEST(Translation, PlaceholdersAreReplacedOnce) {
  // The %2 that replaces %1 is not replaced again, and %3 stays as it has no argument.
  EXPECT_EQ(FormatPlaceholders(L"%2, %1, %3, %0, 5%", {L"%2", L"b"}), L"b, %2, %3, %0, 5%");
}

TEST(Translation, CatalogueKnowsLabelsAndIgnoresDamage) {
  std::vector file = MoFile("Size", "Größe");
  EXPECT_EQ(Catalogue(file).Translate(L"Size"), L"Größe");
  EXPECT_EQ(Catalogue(file).Translate(L"Size:"), L"Größe:");
  EXPECT_EQ(Catalogue(file).Translate(L"Other:"), L"Other:");
  // Each cut, down to an empty file, must give back the English. Even the first one counts, as the
  // translation then runs past the end.
  while (!file.empty()) {
    file.pop_back();
    EXPECT_EQ(Catalogue(file).Translate(L"Size"), L"Size");
  }
}

TEST(Translation, ContextSeparatesOneEnglishWord) {
  std::string key = "display mode";
  // Context and text are joined by the byte 4. It is appended on its own because in "\x04Color"
  // the C would be read as a hex digit.
  key.append(1, '\x04').append("Color");
  const std::vector file = MoFile(key, "彩色");
  EXPECT_EQ(Catalogue(file).Translate(L"display mode", L"Color"), L"彩色");
  EXPECT_EQ(Catalogue(file).Translate(L"Color"), L"Color");
  EXPECT_EQ(Catalogue(file).Translate(L"lamp", L"Color"), L"Color");

  SetUiLanguage("zh-Hans");
  EXPECT_EQ(TranslateInContext(L"display mode", L"Color"), L"彩色");
  EXPECT_EQ(TranslateText(L"Color"), L"颜色");
  SetUiLanguage("");
  EXPECT_EQ(TranslateInContext(L"display mode", L"Color"), L"Color");
}

TEST(Translation, EveryLanguageIsEmbeddedAndHidesItsHeader) {
  for (const char* language : {"es", "de", "fr", "nl", "cs", "zh-Hans", "zh-Hant"}) {
    EXPECT_FALSE(resources::TranslationCatalogue(language).empty()) << language;
    SetUiLanguage(language);
    EXPECT_EQ(TranslateText(L""), L"");
  }
  SetUiLanguage("");
}

}  // namespace
}  // namespace zorv::host
