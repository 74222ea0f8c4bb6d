// The texts of one language, read from a compiled gettext catalogue. Never changes, so any thread may use it.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

namespace zorv::host {

class Catalogue {
 public:
  // Whatever is damaged stays English.
  explicit Catalogue(std::span<const unsigned char> mo_file);

  // A known label followed by ":" is known too.
  std::wstring Translate(std::wstring_view english) const;
  // Without a copy: the translation, which lives as long as the catalogue, or else `english` itself.
  std::wstring_view Find(std::wstring_view english) const;
  // Where one English word needs two translations, gettext keeps each under "context\x04english".
  std::wstring Translate(std::wstring_view context, std::wstring_view english) const;

 private:
  struct Hash : std::hash<std::wstring_view> {
    using is_transparent = void;
  };

  std::unordered_map<std::wstring, std::wstring, Hash, std::equal_to<>> texts_;
};

}  // namespace zorv::host
