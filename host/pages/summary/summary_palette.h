// The colours of the Summary page, already through the display mode.
#pragma once

#include <windows.h>

#include "host/render/theme.h"

namespace zorv::host {

// Picks each colour once, by light or dark chrome, when it is constructed; a later change of theme
// shows only in a new palette. The order in the constructor matters for plot, which in dark chrome
// copies tile and so must follow it. Painters compare those two: where they are equal, the plot
// needs no fill of its own over the tile.
struct SummaryPalette {
  explicit SummaryPalette(const Theme& theme) {
    const auto pick = [&](COLORREF light, COLORREF dark) {
      return theme.ApplyDisplayMode(theme.UsesDarkChrome() ? dark : light);
    };
    background = pick(RGB(179, 179, 179), RGB(24, 24, 24));
    tile = pick(RGB(236, 236, 236), RGB(38, 38, 38));
    plot = theme.UsesDarkChrome() ? tile : RGB(255, 255, 255);
    text = pick(RGB(28, 28, 28), RGB(245, 245, 245));
    secondaryText = pick(RGB(85, 85, 85), RGB(158, 158, 158));
    grid = pick(RGB(219, 224, 229), RGB(63, 63, 63));
    border = pick(RGB(170, 176, 182), RGB(96, 96, 96));
    green = pick(RGB(52, 199, 89), RGB(48, 209, 88));
    orange = pick(RGB(255, 149, 0), RGB(255, 159, 10));
    red = pick(RGB(255, 59, 48), RGB(255, 69, 58));
    blue = pick(RGB(0, 122, 255), RGB(10, 132, 255));
    purple = pick(RGB(175, 82, 222), RGB(191, 90, 242));
    kernel = theme.ApplyDisplayMode(RGB(240, 80, 70));
  }

  COLORREF background, tile, plot, text, secondaryText, grid, border;
  COLORREF green, orange, red, blue, purple, kernel;
};

}  // namespace zorv::host
