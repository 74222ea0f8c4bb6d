/*
 * Holds translation catalogues, a font with its licence, a picture and a clip as constant byte
 * arrays and hands them out as spans. The arrays have static storage, so a returned span stays
 * valid for the whole run and its receiver has nothing to free.
 */
#include "resources/embedded.h"

#include <utility>

namespace zorv::resources {
namespace {

constexpr unsigned char kSpanish[] = {
#embed "es.mo"
};
constexpr unsigned char kGerman[] = {
#embed "de.mo"
};
constexpr unsigned char kFrench[] = {
#embed "fr.mo"
};
constexpr unsigned char kDutch[] = {
#embed "nl.mo"
};
constexpr unsigned char kCzech[] = {
#embed "cs.mo"
};
constexpr unsigned char kSimplifiedChinese[] = {
#embed "zh-Hans.mo"
};
constexpr unsigned char kTraditionalChinese[] = {
#embed "zh-Hant.mo"
};

constexpr std::pair<std::string_view, std::span<const unsigned char>> kCatalogues[] = {
    {"es", kSpanish},
    {"de", kGerman},
    {"fr", kFrench},
    {"nl", kDutch},
    {"cs", kCzech},
    {"zh-Hans", kSimplifiedChinese},
    {"zh-Hant", kTraditionalChinese},
};

#ifdef ZORV_HAS_MICHROMA
constexpr unsigned char kMichromaFont[] = {
#embed "michroma.ttf"
};
constexpr unsigned char kMichromaLicense[] = {
#embed "michroma_license.txt"
};
#else
// Empty spans under the same names let the two accessors below compile unchanged when the build
// has no font.
constexpr std::span<const unsigned char> kMichromaFont, kMichromaLicense;
#endif

constexpr unsigned char kInterludePicture[] = {
#embed "interlude.png"
};
constexpr unsigned char kInterludeClip[] = {
#embed "interlude.m4a"
};

}  // namespace

std::span<const unsigned char> TranslationCatalogue(std::string_view language) {
  for (const auto& [code, file] : kCatalogues) {
    // The match is exact, with no fallback from a region to its language: "de" finds its
    // catalogue, while "de-AT" or "zh-hans" gets the empty span.
    if (code == language) return file;
  }
  return {};
}

std::span<const unsigned char> MichromaFont() { return kMichromaFont; }
std::span<const unsigned char> MichromaLicense() { return kMichromaLicense; }

std::span<const unsigned char> InterludePicture() { return kInterludePicture; }
std::span<const unsigned char> InterludeClip() { return kInterludeClip; }

}  // namespace zorv::resources
