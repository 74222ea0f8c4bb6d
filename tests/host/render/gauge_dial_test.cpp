/*
 * Draws a dial twice at several sizes, with and without label and unit, and compares the two pixel
 * by pixel. Where they differ, the bare dial must show its plain face color.
 */
#include "host/render/gauge_dial.h"

#include <gtest/gtest.h>

namespace zorv::host {
namespace {

TEST(GaugeDial, LabelAndUnitTouchNothingButTheFaceAtAnySize) {
  const DialColors colors = MakeDialColors(Theme{}, RGB(0, 0, 0), RGB(20, 40, 30));
  const DialFace bare{.displayedScale = 900, .integerScale = true, .colors = colors};
  DialFace named = bare;
  named.label = L"Single core";
  named.unit = L"Mops/sec";
  for (const int size : {kSmallestDial, 96, 129, 130, 200, 320}) {
    DialFaceCache bare_cache, named_cache;
    const HDC without_text = bare_cache.Prepare(bare, size), with_text = named_cache.Prepare(named, size);
    ASSERT_TRUE(without_text && with_text);
    int text_pixels = 0, on_markings = 0;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const COLORREF under = GetPixel(without_text, x, y);
        if (GetPixel(with_text, x, y) == under) continue;
        ++text_pixels;
        if (under != colors.face) ++on_markings;
      }
    }
    // Proves that text was drawn, more than 48 pixels of it at size 96. Otherwise a dial without
    // text would pass.
    EXPECT_GT(text_pixels, size / 2) << size;
    EXPECT_EQ(on_markings, 0) << size;
  }
}

}  // namespace
}  // namespace zorv::host
