/*
 * Picks the catalogue for a language and looks up English texts in it. SetUiLanguage() loads or
 * reuses a catalogue and publishes its pointer; the lookups read that pointer once and fall back
 * to the English text when it is null. FormatPlaceholders() translates its pattern first and fills
 * in the arguments afterwards.
 */
#include "host/render/translation.h"

#include <atomic>
#include <map>
#include <mutex>

#include "host/render/catalogue.h"
#include "resources/embedded.h"

namespace zorv::host {
namespace {

// Null for English. A catalogue is never unloaded, so a reader needs no lock.
std::atomic<const Catalogue*> current_catalogue = nullptr;
std::atomic<bool> chinese = false;

std::string_view CanonicalLanguage(std::string_view code) {
  if (code == "zh-CN") return "zh-Hans";
  if (code == "zh-TW") return "zh-Hant";
  return code;
}

const Catalogue* LoadCatalogue(std::string_view code) {
  static std::mutex mutex;
  static std::map<const void*, Catalogue> loaded;
  const std::span file = resources::TranslationCatalogue(CanonicalLanguage(code));
  if (file.empty()) return nullptr;
  const std::scoped_lock lock(mutex);
  // Keyed by the file's address, so choosing a language again finds the same catalogue. Entries of
  // a std::map do not move when others are added, which keeps the returned pointer valid.
  return &loaded.try_emplace(file.data(), file).first->second;
}

}  // namespace

void SetUiLanguage(std::string_view code) {
  current_catalogue = LoadCatalogue(code);
  chinese = CanonicalLanguage(code).starts_with("zh-");
}

bool IsUiLanguageChinese() { return chinese; }

std::wstring TranslateText(std::wstring_view english) {
  const Catalogue* catalogue = current_catalogue;
  return catalogue ? catalogue->Translate(english) : std::wstring(english);
}

std::wstring_view TranslateLasting(std::wstring_view english) {
  const Catalogue* catalogue = current_catalogue;
  return catalogue ? catalogue->Find(english) : english;
}

std::wstring TranslateInContext(std::wstring_view context, std::wstring_view english) {
  const Catalogue* catalogue = current_catalogue;
  return catalogue ? catalogue->Translate(context, english) : std::wstring(english);
}

std::wstring FormatPlaceholders(std::wstring_view english_pattern, std::initializer_list<std::wstring_view> arguments) {
  const std::wstring pattern = TranslateText(english_pattern);
  std::wstring text;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    // At the last character this reads the terminating null, which is no digit.
    const wchar_t next = pattern[i + 1];
    const std::size_t index = next - L'1';
    // A number with no argument stays as it is: with one argument, "%1 of %2" keeps its %2.
    // Inserted text is not searched again.
    if (pattern[i] == L'%' && next >= L'1' && next <= L'9' && index < arguments.size()) {
      text += arguments.begin()[index];
      ++i;
    } else {
      text += pattern[i];
    }
  }
  return text;
}

}  // namespace zorv::host
