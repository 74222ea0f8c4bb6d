// The shapes of the dot-matrix characters.
#pragma once

#include <array>

namespace zorv::host {

inline constexpr int kLedGlyphColumns = 5;
inline constexpr int kLedGlyphRows = 7;

using LedGlyph = std::array<std::array<bool, kLedGlyphColumns>, kLedGlyphRows>;  // lit dots, by row and column

// A letter without a shape of its own loses its accents; any other character is a question mark.
LedGlyph LedGlyphFor(wchar_t character);
bool HasLedGlyph(wchar_t character);

}  // namespace zorv::host
