// Files that the build compiles into the program. Usable from any thread.
#pragma once

#include <span>
#include <string_view>

namespace zorv::resources {

// A compiled gettext catalogue; empty for a language that has none.
std::span<const unsigned char> TranslationCatalogue(std::string_view language);

// Both are empty when the build could not fetch the font.
std::span<const unsigned char> MichromaFont();
std::span<const unsigned char> MichromaLicense();

std::span<const unsigned char> InterludePicture();  // PNG
std::span<const unsigned char> InterludeClip();     // AAC in MP4

}  // namespace zorv::resources
