// Any bytes give a refusal, or a skin whose counts and lengths are safe to draw and whose pictures stay in its folder.
#include <cstdint>
#include <cstdlib>

#include "host/settings/skins/skin_description.h"

namespace {

using namespace zorv::host;

void Require(bool condition) {
  if (!condition) std::abort();
}

// Both counts need a lower bound as well as an upper one: two major ticks are the fewest that can
// mark both ends of a scale.
void CheckGauge(const PopoutGaugeParts& gauge) {
  Require(gauge.majorTicks >= 2 && gauge.majorTicks <= 13 && gauge.minorPerMajor >= 1 && gauge.minorPerMajor <= 10);
}

void CheckSkin(const SkinDescription& skin) {
  Require(!skin.id.empty() && skin.id.size() <= 64 && skin.headerTitle.size() <= 32);
  // Fewer than three sides would enclose no area.
  Require(skin.sides >= 3 && skin.sides <= 24 && skin.split >= 1 && skin.split <= 8);
  Require(skin.rotation >= -360 && skin.rotation <= 360 && skin.points.size() <= 64);
  Require(!skin.quadrants.empty() && skin.quadrants.size() <= 6);
  // Points are fractions from 0 to 1. A NaN coordinate fails too, because its comparisons are
  // false.
  for (const SkinPoint point : skin.points) Require(point.x >= 0 && point.x <= 1 && point.y >= 0 && point.y <= 1);
  for (const PopoutGlow& glow : {skin.windowGlow, skin.tileGlow, skin.textGlow}) Require(glow.radius <= 24);
  // A channel without a gauge of its own is checked with the skin's gauge.
  for (const PopoutChannel& channel : skin.channels) CheckGauge(channel.gauge.value_or(skin.gauge));
  for (const auto& picture : {skin.mask, skin.logo, skin.windowImage, skin.headerImage}) {
    // A leading dot would allow "..", a slash or backslash would name another folder, and a colon
    // could name a drive.
    if (picture) Require(!picture->file.starts_with('.') && picture->file.find_first_of("/\\:") == std::string::npos);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const SkinParseResult result = ParseSkinDescription({reinterpret_cast<const char*>(data), size}, true);
  // A description comes with kOk and with no other status, so callers may test either one.
  Require(result.description.has_value() == (result.status == SkinParseStatus::kOk));
  if (result.description) CheckSkin(*result.description);
  return 0;
}
