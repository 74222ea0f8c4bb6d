#include "host/render/stroke_field.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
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
  std::vector<std::uint16_t> weights;  // for each level within reach, and a last 0 for all beyond
};

Workspace& SharedWorkspace() {
  static Workspace workspace;
  return workspace;
}

std::vector<std::uint16_t> WeightsFor(const StrokeProfile& profile, float reach) {
  std::vector<std::uint16_t> weights(static_cast<std::size_t>(reach * reach * kLevelsPerSquarePixel) + 2);
  for (std::size_t level = 0; level + 1 < weights.size(); ++level) {
    const float outside = std::sqrt(level / kLevelsPerSquarePixel) - profile.halfWidth;
    const float core = std::clamp(0.5f - outside, 0.0f, 1.0f);
    const float glow = profile.glowReach > 0 ? profile.glowOpacity * GlowFalloff(outside, profile.glowReach) : 0;
    weights[level] = static_cast<std::uint16_t>(std::lround(256 * (core + (1 - core) * glow)));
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

// A region's bounds in each of four rows at once, its constants spread over the lanes before the rows are visited.
struct RegionLanes {
  explicit RegionLanes(const Region& region)
      : left(_mm_set1_ps(region.left)),
        right(_mm_set1_ps(region.right)),
        top(_mm_set1_ps(region.top)),
        bottom(_mm_set1_ps(region.bottom)) {
    for (int i = 0; i < Region::kMostCuts; ++i) {
      lows[i] = {_mm_set1_ps(region.lows[i].slope), _mm_set1_ps(region.lows[i].offset)};
      highs[i] = {_mm_set1_ps(region.highs[i].slope), _mm_set1_ps(region.highs[i].offset)};
    }
  }

  struct Cut {
    __m128 slope, offset;
    __m128 At(__m128 y) const { return _mm_add_ps(_mm_mul_ps(slope, y), offset); }
  };
  __m128 left, right, top, bottom;
  Cut lows[Region::kMostCuts], highs[Region::kMostCuts];
};

// The blocks of each row that the segment reaches, which are noted in the spans of the rows. Rows far apart in one
// field are not kept in order: the few between them that were not reached are passed over by their empty spans.
// Inlined, it takes the wider instructions of the processors that have them.
[[gnu::always_inline]] inline RowsReached PlaceRows(const PlacedSegment& placed, Workspace& workspace, int stride,
                                                    int height) {
  float top = kFar, bottom = -kFar;
  for (int i = 0; i < placed.regionCount; ++i) {
    top = std::min(top, placed.regions[i].top);
    bottom = std::max(bottom, placed.regions[i].bottom);
  }
  // The rows whose middles lie within the regions.
  const int first_row = ClampedToInt(placed.startY + top - 0.5f, height);
  const int rows = ClampedToInt(placed.startY + bottom + 0.5f, height) - first_row;
  if (rows <= 0) return {.count = 0};
  // First all rows' bounds, four rows at a time.
  constexpr int kRowsAtOnce = 4;
  const std::size_t room = (rows + kRowsAtOnce - 1) / kRowsAtOnce * kRowsAtOnce;
  workspace.rowLefts.resize(std::max(workspace.rowLefts.size(), room));
  workspace.rowEnds.resize(workspace.rowLefts.size());
  int* const lefts = workspace.rowLefts.data();
  int* const ends = workspace.rowEnds.data();
  const float first_y = first_row + 0.5f - placed.startY;
  const __m128 start_x = _mm_set1_ps(placed.startX), half = _mm_set1_ps(0.5f), none = _mm_setzero_ps();
  const __m128 widest = _mm_set1_ps(static_cast<float>(stride)), far_right = _mm_set1_ps(kFar),
               far_left = _mm_set1_ps(-kFar);
  const __m128i block = _mm_set1_epi32(-kBlock), block_less_one = _mm_set1_epi32(kBlock - 1);
  const __m128i stride_lanes = _mm_set1_epi32(stride);
  const __m128i unused_left = _mm_set1_epi32(RowSpan{}.left);
  const RegionLanes all_lanes[] = {RegionLanes(placed.regions[0]), RegionLanes(placed.regions[1]),
                                   RegionLanes(placed.regions[2])};
  const std::span<const RegionLanes> regions(all_lanes, placed.regionCount);
  for (int i = 0; i < rows; i += kRowsAtOnce) {
    const __m128 y = _mm_add_ps(_mm_set1_ps(first_y + i), _mm_setr_ps(0, 1, 2, 3));
    __m128 first = far_right, last = far_left;
    for (const RegionLanes& region : regions) {
      const __m128 left = _mm_max_ps(region.left, _mm_max_ps(region.lows[0].At(y), region.lows[1].At(y)));
      const __m128 right = _mm_min_ps(region.right, _mm_min_ps(region.highs[0].At(y), region.highs[1].At(y)));
      const __m128 inside = _mm_and_ps(_mm_and_ps(_mm_cmpge_ps(y, region.top), _mm_cmple_ps(y, region.bottom)),
                                       _mm_cmple_ps(left, right));
      first = _mm_min_ps(first, _mm_or_ps(_mm_and_ps(inside, left), _mm_andnot_ps(inside, far_right)));
      last = _mm_max_ps(last, _mm_or_ps(_mm_and_ps(inside, right), _mm_andnot_ps(inside, far_left)));
    }
    // Whole blocks from the first column reached, moved left where the last would pass the field's edge: aligned to
    // the block's width, they would often take one more. A row that no region reaches, whose bounds cross, or that
    // they reach only beyond the field's edges, starts at the far right and ends at 0, which leaves its span as it was.
    const auto column = [&](__m128 x) { return _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(x, none), widest)); };
    const __m128i left = column(_mm_sub_ps(_mm_add_ps(start_x, first), half));
    const __m128i end = column(_mm_add_ps(_mm_add_ps(start_x, last), half));
    const __m128i used = _mm_cmplt_epi32(left, end);
    const __m128i blocks = _mm_and_si128(_mm_add_epi32(_mm_sub_epi32(end, left), block_less_one), block);
    const __m128i last_left = _mm_sub_epi32(stride_lanes, blocks);
    const __m128i beyond = _mm_cmpgt_epi32(left, last_left);
    const __m128i placed = _mm_or_si128(_mm_and_si128(beyond, last_left), _mm_andnot_si128(beyond, left));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lefts + i),
                     _mm_or_si128(_mm_and_si128(used, placed), _mm_andnot_si128(used, unused_left)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(ends + i), _mm_and_si128(used, _mm_add_epi32(placed, blocks)));
  }
  workspace.touchedTop = std::min(workspace.touchedTop, first_row);
  workspace.touchedBottom = std::max(workspace.touchedBottom, first_row + rows);
  RowSpan* const spans = &workspace.spans[first_row];
  for (int i = 0; i < rows; ++i) spans[i] = {std::min(spans[i].left, lefts[i]), std::max(spans[i].right, ends[i])};
  return {first_row, rows, first_y, lefts, ends};
}

// Leaves the segment's levels in each row that it reaches.
void ApproachNarrow(const PlacedSegment& placed, Workspace& workspace, int stride, int height) {
  const RowsReached reached = PlaceRows(placed, workspace, stride, height);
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
  const RowsReached reached = PlaceRows(placed, workspace, stride, height);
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

[[gnu::always_inline]] inline void BlendLevels(std::span<std::uint32_t> pixels, const Level* levels,
                                               const std::uint16_t* weights, Level beyond, std::uint32_t pixel) {
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    pixels[i] = BlendPixel(pixels[i], pixel, weights[std::min(levels[i], beyond)]);
  }
}
void BlendNarrow(std::span<std::uint32_t> pixels, const Level* levels, const std::uint16_t* weights, Level beyond,
                 std::uint32_t pixel) {
  BlendLevels(pixels, levels, weights, beyond, pixel);
}
[[gnu::target("avx2")]] void BlendWide(std::span<std::uint32_t> pixels, const Level* levels,
                                       const std::uint16_t* weights, Level beyond, std::uint32_t pixel) {
  BlendLevels(pixels, levels, weights, beyond, pixel);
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
  const auto is_lit = [beyond](const Level* block) {
    Level nearest = kUntouched;
    for (int i = 0; i < kBlock; ++i) nearest = std::min(nearest, block[i]);
    return nearest < beyond;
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
