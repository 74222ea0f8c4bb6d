/*
 * Builds an id fragment in one pass over the text and appends a hash of the unmodified input.
 */
#include "providers/windows/hardware/stable_id_slug.h"

#include <cinttypes>
#include <cstdint>

#include "core/model/lowercase.h"
#include "core/model/printf.h"

namespace zorv::providers {
namespace {

std::uint64_t Fnv1a(std::string_view text) {
  constexpr std::uint64_t kOffsetBasis = 0xcbf29ce484222325, kPrime = 0x100000001b3;
  std::uint64_t hash = kOffsetBasis;
  // The cast keeps bytes from 0x80 up from being sign-extended into the upper hash bits.
  for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * kPrime;
  return hash;
}

}  // namespace

std::string MakeStableIdSlug(std::string_view text) {
  std::string slug;
  for (const char original : text) {
    const char c = core::LowercaseAscii(original);
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      // Runs of other characters collapse into one dash: "CPU (Fan #1)" becomes "cpu-fan-1" before
      // the hash.
      slug += c;
    } else if (!slug.empty() && !slug.ends_with('-')) {
      slug += '-';
    }
  }
  if (slug.ends_with('-')) slug.pop_back();
  if (slug.empty()) slug = "unknown";
  return slug + core::Printf("-%016" PRIx64, Fnv1a(text));
}

}  // namespace zorv::providers
