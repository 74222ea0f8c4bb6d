// Texts are written in English and translated where they are shown. Every literal that the user can see stands in
// TranslateText(), TranslateInContext(), FormatPlaceholders() or N_(), which is how xgettext finds it. Names that come
// from the machine are never translated. Usable from any thread.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace zorv::host {

// Marks a text that something else translates later.
constexpr const wchar_t* N_(const wchar_t* english) { return english; }

// "es", "de", "fr", "nl", "cs", "zh-Hans" or "zh-CN", "zh-Hant" or "zh-TW"; anything else is English.
void SetUiLanguage(std::string_view code);
bool IsUiLanguageChinese();

// Unchanged when there is no translation. A known label followed by ":" is known too.
std::wstring TranslateText(std::wstring_view english);

// For a text that lives as long as the program, such as a unit that tables format into thousands of cells: the
// translation without a copy, which stays valid for as long as the program runs.
std::wstring_view TranslateLasting(std::wstring_view english);

// For an English word that reads differently where it stands: "Color" as a display mode is not a lamp's colour.
std::wstring TranslateInContext(std::wstring_view context, std::wstring_view english);

// Translates the pattern, then puts the arguments, as they are, in place of %1 to %9.
std::wstring FormatPlaceholders(std::wstring_view english_pattern, std::initializer_list<std::wstring_view> arguments);

}  // namespace zorv::host
