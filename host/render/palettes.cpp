#include "host/render/palettes.h"

#include <algorithm>

namespace zorv::host {
namespace {

using enum core::DeviceKind;

struct KindPalette {
  core::DeviceKind kind;
  DeviceKindColors dark;
};

// The first serves every kind that is not listed.
constexpr KindPalette kKindPalettes[] = {
    {kCpu, {RGB(49, 209, 255), RGB(49, 209, 255), RGB(34, 39, 35)}},
    {kMemory, {RGB(190, 105, 255), RGB(190, 105, 255), RGB(40, 34, 44)}},
    {kStorage, {RGB(54, 211, 102), RGB(54, 211, 102), RGB(34, 39, 35)}},
    {kNetwork, {RGB(57, 177, 255), RGB(57, 177, 255), RGB(34, 37, 43)}},
    {kGpu, {RGB(57, 177, 255), RGB(57, 177, 255), RGB(34, 38, 43)}},
    {kNpu, {RGB(255, 157, 64), RGB(255, 157, 64), RGB(43, 34, 34)}},
    {kEnergy, {RGB(255, 0, 0), RGB(255, 214, 10), RGB(43, 41, 32)}},
    {kThermal, {RGB(255, 159, 10), RGB(255, 159, 10), RGB(43, 37, 32)}},
};

}  // namespace

PageColors PagePalette(const Theme& theme) {
  const auto pick = [&](COLORREF dark, COLORREF light) {
    return theme.ApplyDisplayMode(theme.UsesDarkChrome() ? dark : light);
  };
  return {.background = pick(RGB(32, 32, 32), RGB(236, 236, 236)),
          .text = pick(RGB(245, 245, 245), RGB(28, 28, 28)),
          .secondaryText = pick(RGB(150, 150, 150), RGB(90, 90, 90)),
          .grid = pick(RGB(65, 65, 65), RGB(220, 226, 231)),
          .secondRate = pick(RGB(185, 140, 255), RGB(118, 60, 190)),
          .kernel = pick(RGB(255, 112, 112), RGB(196, 43, 28)),
          .performanceCores = pick(RGB(76, 217, 100), RGB(16, 137, 62)),
          .efficiencyCores = pick(RGB(50, 215, 255), RGB(0, 130, 160))};
}

DeviceKindColors DeviceKindPalette(core::DeviceKind kind, const Theme& theme) {
  const auto* found = std::ranges::find(kKindPalettes, kind, &KindPalette::kind);
  const DeviceKindColors& colors = (found != std::end(kKindPalettes) ? *found : kKindPalettes[0]).dark;
  return {theme.ApplyDisplayMode(colors.accent), theme.ApplyDisplayMode(colors.secondAccent),
          theme.UsesDarkChrome() ? theme.ApplyDisplayMode(colors.tileBackground) : RGB(255, 255, 255)};
}

COLORREF LevelColor(double level, double saturation) {
  constexpr COLORREF kGreen = RGB(48, 209, 88), kYellow = RGB(255, 214, 10), kRed = RGB(255, 69, 58);
  const COLORREF yellow = SaturateColor(kYellow, saturation);
  if (level <= kYellowLevel) return BlendColor(SaturateColor(kGreen, saturation), yellow, level / kYellowLevel);
  return BlendColor(yellow, SaturateColor(kRed, saturation), (level - kYellowLevel) / (1 - kYellowLevel));
}

}  // namespace zorv::host
