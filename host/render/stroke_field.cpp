#include "host/render/stroke_field.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <utility>
#include <vector>

#include "host/render/glow.h"
#include "host/render/rect.h"

namespace zorv::host {
namespace {

// The field holds squared distances, which need no root, in sixteenths.
using Level = std::int16_t;
constexpr float kLevelsPerSquarePixel = 16;
constexpr Level kUntouched = std::numeric_limits<Level>::max();
constexpr float kLongestReach = 45;  // the most that a Level can hold

// Rows are worked on in blocks, which the compiler turns into vector instructions.
constexpr int kBlock = 8;

// The columns of a row that segments have reached: from where the first of their blocks starts to where the last ends.
struct RowSpan {
  int left = std::numeric_limits<int>::max(), right = 0;

  bool IsEmpty() const { return left >= right; }
};

// The rows that a segment reaches, from `first` on. In the row at `first + i`, whose pixels lie `firstY + i` below the
// segment's start, it reaches the blocks from `lefts[i]` to `ends[i]`.
struct RowsReached {
  int first, count;
  float firstY;
  const int* lefts;
  const int* ends;
};

struct Workspace {
  std::vector<Level> levels;                                            // all kUntouched between strokes
  std::vector<RowSpan> spans;                                           // for each row; all empty between strokes
  int touchedTop = std::numeric_limits<int>::max(), touchedBottom = 0;  // rows; between them, some spans are empty
  std::vector<GraphPoint> line;                                         // of the polyline being added
  std::vector<int> rowLefts, rowEnds;  // of the blocks that the segment being added reaches, row by row
  StrokeProfile profile{0};
  std::vector<std::uint32_t> weights;  // for each level within reach, and a last 0 for all beyond
};

Workspace& SharedWorkspace() {
  static Workspace workspace;
  return workspace;
}

std::vector<std::uint32_t> WeightsFor(const StrokeProfile& profile, float reach) {
  std::vector<std::uint32_t> weights(static_cast<std::size_t>(reach * reach * kLevelsPerSquarePixel) + 2);
  for (std::size_t level = 0; level + 1 < weights.size(); ++level) {
    const float outside = std::sqrt(level / kLevelsPerSquarePixel) - profile.halfWidth;
    const float core = std::clamp(0.5f - outside, 0.0f, 1.0f);
    const float glow = profile.glowReach > 0 ? profile.glowOpacity * GlowFalloff(outside, profile.glowReach) : 0;
    weights[level] = static_cast<std::uint32_t>(std::lround(256 * (core + (1 - core) * glow)));
  }
  return weights;
}

struct Segment {
  float dx, dy, inverseSquaredLength;

  // (x, y) is the block's first pixel, seen from the segment's start.
  [[gnu::always_inline]] void Approach(Level* block, float x, float y) const {
#pragma clang loop vectorize_width(kBlock) unroll(disable)
    for (int i = 0; i < kBlock; ++i) {
      const float px = x + static_cast<float>(i);
      const float along = std::min(1.0f, std::max(0.0f, (px * dx + y * dy) * inverseSquaredLength));
      const float across_x = px - along * dx, across_y = y - along * dy;
      const float level = (across_x * across_x + across_y * across_y) * kLevelsPerSquarePixel;
      block[i] = std::min(block[i], static_cast<Level>(std::min(float{kUntouched}, level)));
    }
  }
};

int ClampedToInt(float value, int limit) { return static_cast<int>(std::clamp<float>(value, 0, limit)); }

// Pixels that lie within half a pixel of a region's edge are visited too, so that rounding leaves no pixel out.
constexpr float kMargin = 0.5f;
constexpr float kFar = std::numeric_limits<float>::infinity();

// A part of the plane around a segment, seen from the segment's start: a box, cut by up to two lines on either side
// of which the bounds on x in a row are linear in y. Only the pixels that may be nearest to this segment need a visit.
// Every region has as many cuts, the unused ones far away, so that the rows' bounds take no branch.
struct Region {
  static constexpr int kMostCuts = 2;

  // Nothing at all.
  Region() = default;
  Region(float left, float top, float right, float bottom)
      : left(left - kMargin), top(top - kMargin), right(right + kMargin), bottom(bottom + kMargin) {}

  // Keeps the side of a line where (x, y) * normal >= at. A line that is all but level would be a bound far out in x
  // for some rows, and is left to the box: a wider region costs only time.
  Region& Keep(float normal_x, float normal_y, float at) { return Keep(normal_x, normal_y, at, 1 / normal_x); }
  // The same with 1 / normal_x given, which a segment's cuts share: a division takes as long as many multiplies.
  Region& Keep(float normal_x, float normal_y, float at, float inverse_x) {
    if (!(std::abs(normal_x) > 1e-3f * (std::abs(normal_x) + std::abs(normal_y)))) return *this;
    Cut& cut = normal_x > 0 ? lows[lowCount++] : highs[highCount++];
    cut = {-normal_y * inverse_x, at * inverse_x + (normal_x > 0 ? -kMargin : kMargin)};
    return *this;
  }

  struct Cut {
    float slope = 0, offset;
    float At(float y) const { return slope * y + offset; }
  };
  float left = kFar, top = kFar, right = -kFar, bottom = -kFar;
  Cut lows[kMostCuts] = {{0, -kFar}, {0, -kFar}}, highs[kMostCuts] = {{0, kFar}, {0, kFar}};
  int lowCount = 0, highCount = 0;
};

// A segment as the field's rows see it.
struct PlacedSegment {
  Segment segment;
  float startX, startY;  // in the field's columns and rows
  // Where the pixels lie to which this segment may be nearest: beside it, and around its start and end where no other
  // segment of the line takes them.
  Region regions[3];
  int regionCount = 0;
};

// Lane by lane, and the second where either is not a number, as the processor's own instructions have it.
template <typename Floats>
[[gnu::always_inline]] inline Floats Larger(Floats a, Floats b) {
  return a > b ? a : b;
}
template <typename Floats>
[[gnu::always_inline]] inline Floats Smaller(Floats a, Floats b) {
  return a < b ? a : b;
}

// The blocks of each row that the segment reaches, which are noted in the spans of the rows. Rows far apart in one
// field are not kept in order: the few between them that were not reached are passed over by their empty spans.
// The rows' bounds are found `kRows` at a time, as many as the processor's vectors hold: inlined, it takes the wider
// instructions of the processors that have them.

template <int kRows>
[[gnu::always_inline]] inline RowsReached PlaceRows(const PlacedSegment& placed, Workspace& workspace, int stride,
                                                    int height) {
  // Multiplies and adds stay apart, so that a row's bounds do not depend on the processor.
#pragma clang fp contract(off)
  using Floats = float __attribute__((ext_vector_type(kRows)));
  using Ints = int __attribute__((ext_vector_type(kRows)));
  float top = kFar, bottom = -kFar;
  for (int i = 0; i < placed.regionCount; ++i) {
    top = std::min(top, placed.regions[i].top);
    bottom = std::max(bottom, placed.regions[i].bottom);
  }
  // The rows whose middles lie within the regions.
  const int first_row = ClampedToInt(placed.startY + top - 0.5f, height);
  const int rows = ClampedToInt(placed.startY + bottom + 0.5f, height) - first_row;
  if (rows <= 0) return {.count = 0};
  const std::size_t room = (rows + kRows - 1) / kRows * kRows;
  workspace.rowLefts.resize(std::max(workspace.rowLefts.size(), room));
  workspace.rowEnds.resize(workspace.rowLefts.size());
  int* const lefts = workspace.rowLefts.data();
  int* const ends = workspace.rowEnds.data();
  const float first_y = first_row + 0.5f - placed.startY;
  Floats steps;
  for (int k = 0; k < kRows; ++k) steps[k] = static_cast<float>(k);
  const std::span<const Region> regions(placed.regions, placed.regionCount);
  for (int i = 0; i < rows; i += kRows) {
    const Floats y = static_cast<Floats>(first_y + i) + steps;
    Floats first = kFar, last = -kFar;
    for (const Region& region : regions) {
      const auto at = [&y](const Region::Cut& cut) { return cut.slope * y + cut.offset; };
      const Floats left = Larger(static_cast<Floats>(region.left), Larger(at(region.lows[0]), at(region.lows[1])));
      const Floats right =
          Smaller(static_cast<Floats>(region.right), Smaller(at(region.highs[0]), at(region.highs[1])));
      const Ints inside = y >= region.top && y <= region.bottom && left <= right;
      first = Smaller(first, inside ? left : kFar);
      last = Larger(last, inside ? right : -kFar);
    }
    // Whole blocks from the first column reached, moved left where the last would pass the field's edge: aligned to
    // the block's width, they would often take one more. A row that no region reaches, whose bounds cross, or that
    // they reach only beyond the field's edges, starts at the far right and ends at 0, which leaves its span as it was.
    const auto column = [stride](Floats x) {
      return __builtin_convertvector(Smaller(Larger(x, static_cast<Floats>(0)), static_cast<Floats>(stride)), Ints);
    };
    const Ints left = column((placed.startX + first) - 0.5f);
    const Ints end = column((placed.startX + last) + 0.5f);
    const Ints used = left < end;
    const Ints blocks = (end - left + (kBlock - 1)) & -kBlock;
    const Ints last_left = stride - blocks;
    const Ints start = left > last_left ? last_left : left;
    const Ints row_lefts = used ? start : RowSpan{}.left;
    const Ints row_ends = used ? start + blocks : 0;
    std::memcpy(lefts + i, &row_lefts, sizeof row_lefts);
    std::memcpy(ends + i, &row_ends, sizeof row_ends);
  }
  workspace.touchedTop = std::min(workspace.touchedTop, first_row);
  workspace.touchedBottom = std::max(workspace.touchedBottom, first_row + rows);
  RowSpan* const spans = &workspace.spans[first_row];
  for (int i = 0; i < rows; ++i) spans[i] = {std::min(spans[i].left, lefts[i]), std::max(spans[i].right, ends[i])};
  return {first_row, rows, first_y, lefts, ends};
}

// Leaves the segment's levels in each row that it reaches.
void ApproachNarrow(const PlacedSegment& placed, Workspace& workspace, int stride, int height) {
  const RowsReached reached = PlaceRows<4>(placed, workspace, stride, height);
  for (int i = 0; i < reached.count; ++i) {
    Level* const levels = &workspace.levels[static_cast<std::size_t>(reached.first + i) * stride];
    for (int x = reached.lefts[i]; x < reached.ends[i]; x += kBlock) {
      placed.segment.Approach(levels + x, x + 0.5f - placed.startX, reached.firstY + i);
    }
  }
}

// The same measure in the wider vectors and with the fused multiplies of the processors that have them, which the
// compiler does not find by itself: the share along the segment grows by one step from a pixel to the next. The levels
// differ from the narrow ones by rounding at most.
[[gnu::target("avx2,fma")]] void ApproachWide(const PlacedSegment& placed, Workspace& workspace, int stride,
                                              int height) {
  const Segment& segment = placed.segment;
  const __m256 dx = _mm256_set1_ps(segment.dx), dy = _mm256_set1_ps(segment.dy);
  const __m256 along_per_x = _mm256_set1_ps(segment.dx * segment.inverseSquaredLength);
  const __m256 none = _mm256_setzero_ps(), whole = _mm256_set1_ps(1), step = _mm256_set1_ps(kBlock);
  const __m256 levels_per_square_pixel = _mm256_set1_ps(kLevelsPerSquarePixel), most = _mm256_set1_ps(kUntouched);
  const RowsReached reached = PlaceRows<8>(placed, workspace, stride, height);
  for (int i = 0; i < reached.count; ++i) {
    if (reached.lefts[i] >= reached.ends[i]) continue;
    Level* const levels = &workspace.levels[static_cast<std::size_t>(reached.first + i) * stride];
    const float row_y = reached.firstY + i;
    const __m256 y = _mm256_set1_ps(row_y);
    const __m256 along_at_y = _mm256_set1_ps(row_y * segment.dy * segment.inverseSquaredLength);
    __m256 x =
        _mm256_add_ps(_mm256_set1_ps(reached.lefts[i] + 0.5f - placed.startX), _mm256_setr_ps(0, 1, 2, 3, 4, 5, 6, 7));
    for (Level* block = levels + reached.lefts[i]; block < levels + reached.ends[i]; block += kBlock) {
      const __m256 along = _mm256_min_ps(_mm256_max_ps(_mm256_fmadd_ps(x, along_per_x, along_at_y), none), whole);
      const __m256 across_x = _mm256_fnmadd_ps(along, dx, x), across_y = _mm256_fnmadd_ps(along, dy, y);
      const __m256 squared = _mm256_fmadd_ps(across_x, across_x, _mm256_mul_ps(across_y, across_y));
      const __m256i level = _mm256_cvttps_epi32(_mm256_min_ps(_mm256_mul_ps(squared, levels_per_square_pixel), most));
      const __m128i block_levels = _mm_packs_epi32(_mm256_castsi256_si128(level), _mm256_extracti128_si256(level, 1));
      auto* const held = reinterpret_cast<__m128i*>(block);
      _mm_storeu_si128(held, _mm_min_epi16(_mm_loadu_si128(held), block_levels));
      x = _mm256_add_ps(x, step);
    }
  }
}

void BlendNarrow(std::span<std::uint32_t> pixels, const Level* levels, const std::uint32_t* weights, Level beyond,
                 std::uint32_t pixel) {
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    pixels[i] = BlendPixel(pixels[i], pixel, weights[std::min(levels[i], beyond)]);
  }
}
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i BlendChannels(__m256i under, __m256i over, __m256i weight) {
  const __m256i sum = _mm256_add_epi16(_mm256_mullo_epi16(under, _mm256_sub_epi16(_mm256_set1_epi16(256), weight)),
                                       _mm256_mullo_epi16(over, weight));
  return _mm256_srli_epi16(_mm256_add_epi16(sum, _mm256_set1_epi16(128)), 8);
}
// The same blend, eight pixels at a time with a channel in each 16-bit lane, which holds the sum of BlendPixel
// exactly: at most 255 * 256 + 128.
[[gnu::target("avx2")]] void BlendWide(std::span<std::uint32_t> pixels, const Level* levels,
                                       const std::uint32_t* weights, Level beyond, std::uint32_t pixel) {
  const __m256i none = _mm256_setzero_si256();
  const __m256i over = _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(pixel)), none);
  const __m128i last = _mm_set1_epi16(beyond);
  std::size_t i = 0;
  for (; i + kBlock <= pixels.size(); i += kBlock) {
    const __m128i block_levels = _mm_min_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(levels + i)), last);
    const __m256i weight =
        _mm256_i32gather_epi32(reinterpret_cast<const int*>(weights), _mm256_cvtepu16_epi32(block_levels), 4);
    // Each weight in both halves of its pixel's lane, then in the four channels of its pixel.
    const __m256i paired = _mm256_or_si256(weight, _mm256_slli_epi32(weight, 16));
    auto* const held = reinterpret_cast<__m256i*>(pixels.data() + i);
    const __m256i under = _mm256_loadu_si256(held);
    const __m256i low = BlendChannels(_mm256_unpacklo_epi8(under, none), over, _mm256_unpacklo_epi32(paired, paired));
    const __m256i high = BlendChannels(_mm256_unpackhi_epi8(under, none), over, _mm256_unpackhi_epi32(paired, paired));
    _mm256_storeu_si256(held, _mm256_packus_epi16(low, high));
  }
  BlendNarrow(pixels.subspan(i), levels + i, weights, beyond, pixel);
}

const bool kHasWideVectors = (__builtin_cpu_init(), __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"));

}  // namespace

StrokeField::StrokeField(PixelCanvas& canvas, const StrokeProfile& profile)
    : canvas_(canvas),
      bounds_(canvas.Bounds()),
      stride_((Width(bounds_) + kBlock - 1) / kBlock * kBlock),
      reach_(std::min(profile.halfWidth + std::max(profile.glowReach, 0.5f), kLongestReach)) {
  Workspace& workspace = SharedWorkspace();
  const std::size_t size = std::max(workspace.levels.size(), static_cast<std::size_t>(stride_) * Height(bounds_));
  workspace.levels.resize(size, kUntouched);
  workspace.spans.resize(std::max<std::size_t>(workspace.spans.size(), Height(bounds_)));
  if (std::exchange(workspace.profile, profile) != profile) {
    workspace.weights = WeightsFor(profile, reach_);
    // The faintest edge of a glow rounds to nothing, and the pixels there need not be visited.
    while (workspace.weights.size() > 2 && workspace.weights[workspace.weights.size() - 2] == 0) {
      workspace.weights.pop_back();
    }
  }
  // A pixel is lit while its level, the truncated square of its distance in sixteenths, has a weight.
  reach_ = std::min(reach_, std::sqrt((workspace.weights.size() - 1) / kLevelsPerSquarePixel));
}

void StrokeField::AddSegment(GraphPoint from, GraphPoint to) {
  if (std::isfinite(from.x + from.y + to.x + to.y)) AddPiece(from, to, nullptr, true);
}

void StrokeField::AddPolyline(std::span<const GraphPoint> points) {
  // Points that all but coincide make one, since a segment between them has no direction to go by.
  constexpr float kSamePoint = 1e-3f;
  const auto draw = [this](std::span<const GraphPoint> line, bool is_dot) {
    if (line.size() == 1 && is_dot) AddPiece(line[0], line[0], nullptr, true);
    for (std::size_t i = 1; i < line.size(); ++i)
      AddPiece(line[i - 1], line[i], i > 1 ? &line[i - 2] : nullptr, i + 1 == line.size());
  };
  std::vector<GraphPoint>& line = SharedWorkspace().line;
  line.clear();
  bool is_dot = false;  // two or more points that make one are drawn as a dot, as a segment without length is
  for (const GraphPoint& point : points) {
    if (!std::isfinite(point.x + point.y)) {
      draw(line, is_dot);
      line.clear();
      is_dot = false;
    } else if (!line.empty() && std::abs(point.x - line.back().x) < kSamePoint &&
               std::abs(point.y - line.back().y) < kSamePoint) {
      is_dot = true;
    } else {
      line.push_back(point);
    }
  }
  draw(line, is_dot);
}

// A segment of a line, from the end of the one `before` it if there is one, and the line's last unless `is_last` is
// false. Each pixel is left to a segment to which it is nearest, which need not be the only one: beside a segment, the
// segment itself; beyond a joint, on the outside of the turn, the segment after it; around an end, the end's segment.
void StrokeField::AddPiece(GraphPoint from, GraphPoint to, const GraphPoint* before, bool is_last) {
  const float dx = to.x - from.x, dy = to.y - from.y, squared_length = dx * dx + dy * dy;
  const float reach = reach_;
  PlacedSegment placed{.segment = {dx, dy, 1 / std::max(squared_length, 1e-6f)},
                       .startX = from.x - bounds_.left,
                       .startY = from.y - bounds_.top};
  Region* region = placed.regions;
  if (!(squared_length >= 1e-6f)) {
    *region++ = {-reach, -reach, reach, reach};
  } else {
    const float length = std::sqrt(squared_length), reach_per_length = reach / length;
    const float across_x = reach_per_length * std::abs(dy), across_y = reach_per_length * std::abs(dx);
    const float inverse_dx = 1 / dx, inverse_dy = 1 / dy;
    *region++ = Region(std::min(0.0f, dx) - across_x, std::min(0.0f, dy) - across_y, std::max(0.0f, dx) + across_x,
                       std::max(0.0f, dy) + across_y)
                    .Keep(dx, dy, 0, inverse_dx)                   // not before the start
                    .Keep(-dx, -dy, -squared_length, -inverse_dx)  // nor beyond the end
                    .Keep(dy, -dx, -reach * length, inverse_dy)    // within reach on the one side
                    .Keep(-dy, dx, -reach * length, -inverse_dy);  // and on the other
    *region = Region(-reach, -reach, reach, reach).Keep(-dx, -dy, 0, -inverse_dx);
    if (before) region->Keep(from.x - before->x, from.y - before->y, 0);  // beyond the end of the segment before
    ++region;
    if (is_last) {
      *region++ = Region(dx - reach, dy - reach, dx + reach, dy + reach).Keep(dx, dy, squared_length, inverse_dx);
    }
  }
  placed.regionCount = static_cast<int>(region - placed.regions);
  Workspace& workspace = SharedWorkspace();
  kHasWideVectors ? ApproachWide(placed, workspace, stride_, Height(bounds_))
                  : ApproachNarrow(placed, workspace, stride_, Height(bounds_));
}

void StrokeField::Paint(const std::function<COLORREF(int y)>& color_of_row) {
  Workspace& workspace = SharedWorkspace();
  const auto beyond = static_cast<Level>(workspace.weights.size() - 1);
  const __m128i dark = _mm_set1_epi16(beyond);
  const auto is_lit = [dark](const Level* block) {
    static_assert(kBlock * sizeof(Level) == sizeof(__m128i));
    return _mm_movemask_epi8(_mm_cmplt_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(block)), dark)) != 0;
  };
  for (int row = workspace.touchedTop; row < workspace.touchedBottom; ++row) {
    RowSpan span = std::exchange(workspace.spans[row], {});
    if (span.IsEmpty()) continue;
    // The blocks of the segments need not start at a multiple of their width; these do, and the stride holds them.
    span = {span.left / kBlock * kBlock, (span.right + kBlock - 1) / kBlock * kBlock};
    Level* const levels = &workspace.levels[static_cast<std::size_t>(row) * stride_];
    const std::uint32_t pixel = OpaquePixel(color_of_row(bounds_.top + row));
    // Blocks between the segments that reached this row can be dark; each run of lit ones is blended in one go.
    for (int start = span.left; start < span.right;) {
      if (!is_lit(levels + start)) {
        start += kBlock;
        continue;
      }
      int end = start + kBlock;
      while (end < span.right && is_lit(levels + end)) end += kBlock;
      canvas_.ForEachRow(RectAt(bounds_.left + start, bounds_.top + row, end - start, 1),
                         [&](int, int left, std::span<std::uint32_t> pixels) {
                           const Level* level = levels + (left - bounds_.left);
                           kHasWideVectors ? BlendWide(pixels, level, workspace.weights.data(), beyond, pixel)
                                           : BlendNarrow(pixels, level, workspace.weights.data(), beyond, pixel);
                         });
      start = end;
    }
    std::fill(levels + span.left, levels + span.right, kUntouched);
  }
  workspace.touchedTop = std::numeric_limits<int>::max();
  workspace.touchedBottom = 0;
}

}  // namespace zorv::host
