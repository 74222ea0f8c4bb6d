#include "host/render/stroke_field.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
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

// The columns of a row that segments have reached, whole blocks.
struct RowSpan {
  int left = std::numeric_limits<int>::max(), right = 0;

  bool IsEmpty() const { return left >= right; }
};

// Blocks of one row that a segment reaches, from `left` to `end`; its pixels lie `y` below the segment's start.
struct RowPiece {
  Level* levels;
  int left, end;
  float y;
};

struct Workspace {
  std::vector<Level> levels;     // all kUntouched between strokes
  std::vector<RowSpan> spans;    // for each row; all empty between strokes
  std::vector<int> touchedRows;  // each once
  std::vector<RowPiece> pieces;  // of the segment being added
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

// A segment as the field's rows see it.
struct PlacedSegment {
  Segment segment;
  float startX, startY;  // in the field's columns and rows
  float dx, dy;          // dy is never negative
  float inverseDy;
};

// The blocks of each row that the segment reaches, which are noted in the spans of the rows.
std::span<const RowPiece> PlaceRows(const PlacedSegment& placed, Workspace& workspace, int stride, int height,
                                    float reach) {
  workspace.pieces.clear();
  const int end_row = ClampedToInt(placed.startY + placed.dy + reach + 0.5f, height);
  for (int row = ClampedToInt(placed.startY - reach + 0.5f, height); row < end_row; ++row) {
    // Only the piece of the segment that is within reach of this row can light it.
    const float y = row + 0.5f - placed.startY;
    const float first_x = placed.dx * std::clamp((y - reach) * placed.inverseDy, 0.0f, 1.0f);
    const float last_x = placed.dx * std::clamp((y + reach) * placed.inverseDy, 0.0f, 1.0f);
    const int left = ClampedToInt(placed.startX + std::min(first_x, last_x) - reach, stride) / kBlock * kBlock;
    const int right = ClampedToInt(placed.startX + std::max(first_x, last_x) + reach + 0.5f, stride);
    if (left >= right) continue;
    const int end = left + (right - left + kBlock - 1) / kBlock * kBlock;
    workspace.pieces.push_back({&workspace.levels[static_cast<std::size_t>(row) * stride], left, end, y});
    RowSpan& span = workspace.spans[row];
    if (span.IsEmpty()) workspace.touchedRows.push_back(row);
    span = {std::min(span.left, left), std::max(span.right, end)};
  }
  return workspace.pieces;
}

// Leaves the segment's levels in each row that it reaches.
void ApproachNarrow(const PlacedSegment& placed, Workspace& workspace, int stride, int height, float reach) {
  for (const RowPiece& piece : PlaceRows(placed, workspace, stride, height, reach)) {
    for (int x = piece.left; x < piece.end; x += kBlock) {
      placed.segment.Approach(piece.levels + x, x + 0.5f - placed.startX, piece.y);
    }
  }
}

// The same measure in the wider vectors and with the fused multiplies of the processors that have them, which the
// compiler does not find by itself: the share along the segment grows by one step from a pixel to the next. The levels
// differ from the narrow ones by rounding at most.
[[gnu::target("avx2,fma")]] void ApproachWide(const PlacedSegment& placed, Workspace& workspace, int stride, int height,
                                              float reach) {
  const Segment& segment = placed.segment;
  const __m256 dx = _mm256_set1_ps(segment.dx), dy = _mm256_set1_ps(segment.dy);
  const __m256 along_per_x = _mm256_set1_ps(segment.dx * segment.inverseSquaredLength);
  const __m256 none = _mm256_setzero_ps(), whole = _mm256_set1_ps(1), step = _mm256_set1_ps(kBlock);
  const __m256 levels_per_square_pixel = _mm256_set1_ps(kLevelsPerSquarePixel), most = _mm256_set1_ps(kUntouched);
  for (const RowPiece& piece : PlaceRows(placed, workspace, stride, height, reach)) {
    const __m256 y = _mm256_set1_ps(piece.y);
    const __m256 along_at_y = _mm256_set1_ps(piece.y * segment.dy * segment.inverseSquaredLength);
    __m256 x = _mm256_add_ps(_mm256_set1_ps(piece.left + 0.5f - placed.startX), _mm256_setr_ps(0, 1, 2, 3, 4, 5, 6, 7));
    for (Level* block = piece.levels + piece.left; block < piece.levels + piece.end; block += kBlock) {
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
  if (!std::isfinite(from.x + from.y + to.x + to.y)) return;
  if (from.y > to.y) std::swap(from, to);
  const float dx = to.x - from.x, dy = to.y - from.y;
  const PlacedSegment placed{.segment = {dx, dy, 1 / std::max(dx * dx + dy * dy, 1e-6f)},
                             .startX = from.x - bounds_.left,
                             .startY = from.y - bounds_.top,
                             .dx = dx,
                             .dy = dy,
                             .inverseDy = 1 / std::max(dy, 1e-6f)};
  Workspace& workspace = SharedWorkspace();
  kHasWideVectors ? ApproachWide(placed, workspace, stride_, Height(bounds_), reach_)
                  : ApproachNarrow(placed, workspace, stride_, Height(bounds_), reach_);
}

void StrokeField::Paint(const std::function<COLORREF(int y)>& color_of_row) {
  Workspace& workspace = SharedWorkspace();
  const auto beyond = static_cast<Level>(workspace.weights.size() - 1);
  const auto is_lit = [beyond](const Level* block) {
    Level nearest = kUntouched;
    for (int i = 0; i < kBlock; ++i) nearest = std::min(nearest, block[i]);
    return nearest < beyond;
  };
  for (const int row : workspace.touchedRows) {
    const RowSpan span = std::exchange(workspace.spans[row], {});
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
  workspace.touchedRows.clear();
}

}  // namespace zorv::host
