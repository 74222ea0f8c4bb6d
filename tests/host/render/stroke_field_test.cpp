#include "host/render/stroke_field.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "host/render/gdi.h"
#include "tests/host/render/summary_lines.h"

namespace zorv::host {
namespace {

// Changes to how the field is measured and blended must leave every bit of every pixel as it was: this is what the
// painter drew for the real lines of a Summary frame, found before its rows were bounded eight at a time and its blend
// was made in vectors. Processors without those vectors take another road, whose levels differ by rounding.
TEST(StrokeField, PaintsTheLinesOfASummaryFrameAsBefore) {
  if (!__builtin_cpu_supports("avx2") || !__builtin_cpu_supports("fma")) GTEST_SKIP() << "no AVX2 and FMA here";
  DibSurface surface;
  const HDC dc = surface.Ensure(1200, 640);
  FillSolid(dc, {0, 0, 1200, 640}, RGB(30, 30, 30));
  for (const tests::ReplayedLine& line : tests::SummaryLines()) {
    PixelCanvas canvas(dc, line.plot);
    StrokeField field(canvas, {1, 7.5714283f, 0.26571429f});
    field.AddPolyline(line.points);
    field.Paint([](int y) { return RGB(0, 200, y & 0xFF); });
  }
  std::uint64_t hash = 14695981039346656037u;  // FNV-1a
  for (const std::uint32_t pixel : surface.Pixels()) hash = (hash ^ pixel) * 1099511628211u;
  EXPECT_EQ(hash, 11650505144572037645u);
}

}  // namespace
}  // namespace zorv::host
