/*
 * Turns elapsed time and channel loads into a flat list of screen segments, frame by frame.
 * BuildTubeScene first moves the clock and the smoothed loads on, then derives a TunnelGeometry
 * from the clock, and the ring, streak and dust builders append to one preallocated buffer through
 * count_. Nothing flies by being moved: each element has a fixed starting depth, from which the
 * distance travelled is subtracted, wrapping at the far end. Depth and angle on the wall become
 * window coordinates in Project, which adds the twist, the sway and the perspective.
 */
#include "screensaver/tube_scene.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "screensaver/fast_sine.h"

namespace zorv::host::screensaver {
namespace {

constexpr std::array<float, 3> kPalette[kChannelCount] = {{0, 1, 0.24f}, {1, 0, 0.56f}, {0, 0.32f, 1}, {1, 0.62f, 0}};
constexpr std::array<float, 3> kGrey = {0.34f, 0.34f, 0.34f};

constexpr double kLargestSide = 32'768;
constexpr double kLongestStepSeconds = 0.25;
constexpr double kSmoothingSeconds = 0.65;
constexpr double kSpeed = 1.65;  // depth per second
constexpr double kRingSpacing = 0.7;
constexpr double kTunnelDepth = kRingSpacing * TubeScene::kRings;
constexpr double kStreakDepth = 7;
constexpr float kEyeDistance = 0.22f;
constexpr float kStraightDepth = 1.5f;  // nearer than this, the tunnel neither twists nor sways
constexpr float kTwistRate = 0.13f;     // per depth squared
constexpr float kFarFade = 1.2f;
// Half of this, 0.225, is also the least radius that the vertex shader draws.
constexpr float kThinnest = 0.45f;
constexpr float kRingStep = kTurn / TubeScene::kRingPoints;

// From 0 up to 1, and the same in every run.
float HashUnit(std::size_t n) {
  auto x = static_cast<std::uint32_t>(n);
  x = (x ^ (x >> 16)) * 0x7FEB352D;
  x = (x ^ (x >> 15)) * 0x846CA68B;
  // Keeping 24 bits makes the conversion to float exact, so the largest result is
  // 16777215/16777216. All 32 bits could round up to 1.
  return static_cast<float>((x ^ (x >> 16)) >> 8) / (1 << 24);
}

// Its slope is zero at both ends, so what it eases starts and stops without a kink. Input outside
// 0 to 1 is clamped.
float Smootherstep(float s) {
  s = std::min(std::max(s, 0.f), 1.f);
  return s * s * s * (s * (6 * s - 15) + 10);
}

// The clock grows for days, so whatever follows it is brought into range before it is cut down to a float.
float Wrap(double value, double period) { return static_cast<float>(value - std::floor(value / period) * period); }
// Wrap rounds down, not towards zero, so a clock term with a negative rate also lands within one
// turn: -1 becomes about 5.28.
float Phase(double radians) { return Wrap(radians, 2 * std::numbers::pi); }

// Both start and travel must lie within the range, since it is added at most once. With a start of
// 0.7, a travel of 1.65 and a range of 50.4, the depth is 49.45.
float DepthAfter(float start, float travel, float range) { return start - travel + (start < travel ? range : 0); }

// The twist's rate grows linearly with depth, so the angle is its integral, hence the square and
// the half. At depth 11.5 that is 10 * 10 * 0.065 = 6.5 radians. The tunnel ends at 50.4, so its
// depths stay below the limit of 64.
float Twist(float depth) {
  const float twisted = std::min(std::max(depth - kStraightDepth, 0.f), 64.f);
  return twisted * twisted * (kTwistRate / 2);
}

// Zero at both ends of the tunnel, which hides the jump of an element that wraps from the viewer
// to the far end. It rises over the nearest 0.5 of depth and falls over the last 1.2.
float TunnelFade(float depth) {
  return std::min(2 * depth, 1.f) * std::min((static_cast<float>(kTunnelDepth) - depth) / kFarFade, 1.f);
}

}  // namespace

// What holds for a whole frame.
struct TubeScene::TunnelGeometry {
  TunnelGeometry(double clock, double frame_width, double frame_height)
      : width(static_cast<float>(frame_width)),
        height(static_cast<float>(frame_height)),
        size(std::min(width, height)),
        unit(size / 1080),
        swayX(size * (0.04f * FastSine(Phase(0.037 * clock)) + 0.18f * FastSine(Phase(0.11 * clock)))),
        swayY(size * (0.15f * FastCosine(Phase(0.11 * clock)) + 0.035f * FastSine(Phase(0.053 * clock)))),
        broadRipple(Phase(-0.6 * clock)),
        fineRipple(Phase(0.35 * clock)),
        shimmer(Phase(0.7 * clock)),
        travel(Wrap(kSpeed * clock, kTunnelDepth)),
        streakTravel(Wrap(kSpeed * clock, kStreakDepth)) {}

  // The wall's distance from the axis, before perspective.
  [[gnu::always_inline]] float Wall(float depth, float angle) const {
    // The factors of the angle must be whole numbers, or the wall would not meet itself after a
    // full turn.
    return 0.88f * size *
           (1 + 0.065f * FastSine(9 * angle + 0.7f * depth + broadRipple) +
            0.028f * FastSine(23 * angle - 1.1f * depth + fineRipple));
  }

  // Near the viewer the tunnel is centred on the window; far away, on the swaying vanishing point.
  [[gnu::always_inline]] ScenePoint Project(float depth, float angle, float wall) const {
    // The sway sets in from depth 1.5 and is complete at 6; at 3.75 it is half.
    const float ease = Smootherstep((depth - kStraightDepth) * (1 / 4.5f));
    // The eye distance keeps the divisor above zero at depth 0. Callers must pass a depth greater
    // than -kEyeDistance.
    const float radius = wall / (depth + kEyeDistance);
    const float turned = angle + Twist(depth);
    return {width / 2 + swayX * ease + radius * FastCosine(turned),
            height / 2 + swayY * ease + radius * FastSine(turned)};
  }

  // Members are initialised in the order declared here: size needs width and height, and unit and
  // the sways need size.
  float width, height, size, unit;
  float swayX, swayY;
  float broadRipple, fineRipple, shimmer;  // phases
  float travel, streakTravel;
};

// Dust gets its places once, since they never change. The stride of 4 keeps the hash inputs of
// different grains apart.
TubeScene::TubeScene() : dust_depths_(kDust), dust_angles_(kDust), segments_(kMaximumSegments) {
  for (std::size_t i = 0; i < kDust; ++i) {
    dust_depths_[i] = static_cast<float>(kTunnelDepth) * HashUnit(4 * i + 1);
    dust_angles_[i] = kTurn * HashUnit(4 * i + 2);
  }
}

std::span<const TubeSegment> TubeScene::BuildTubeScene(double elapsed_seconds, double width, double height,
                                                       const ScreenSaverMetrics& metrics) {
  // Written as a negation so that NaN is refused too. The clock does not advance on such a call.
  if (!(width > 0 && width <= kLargestSide && height > 0 && height <= kLargestSide)) return {};
  Advance(elapsed_seconds, metrics);

  const TunnelGeometry tunnel(clock_, width, height);
  // The builders write without a bounds check. They add at most 27,648 segments for rings and
  // links, 9,600 for streaks and 12,000 for dust, which is exactly kMaximumSegments; a builder
  // that adds more needs a larger buffer.
  count_ = 0;
  for (std::size_t ring = 0; ring < kRings; ++ring) BuildRing(tunnel, ring);
  for (std::size_t streak = 0; streak < kStreaks; ++streak) BuildStreak(tunnel, streak);
  BuildDustSegments(tunnel);
  return {segments_.data(), count_};
}

void TubeScene::Advance(double elapsed_seconds, const ScreenSaverMetrics& metrics) {
  // After a long pause the scene moves on by a quarter of a second at most, instead of leaping.
  const double step = std::isfinite(elapsed_seconds) ? std::clamp(elapsed_seconds, 0.0, kLongestStepSeconds) : 0;
  clock_ += step;
  // Exponential smoothing that does not depend on the frame rate: two half steps towards the same
  // target end where one whole step does. The longest step covers about 32% of the gap.
  const double approach = -std::expm1(-step / kSmoothingSeconds);
  for (std::size_t channel = 0; channel < kChannelCount; ++channel) {
    // A negative or non-finite metric counts as unknown. Its level sinks towards 0 meanwhile, so a
    // returning channel grows from there.
    known_[channel] = std::isfinite(metrics[channel]) && metrics[channel] >= 0;
    const double target = known_[channel] ? std::min(metrics[channel] / 100, 1.0) : 0;
    levels_[channel] += (target - levels_[channel]) * approach;
  }
}

TubeScene::ChannelLook TubeScene::LookOf(std::size_t index) const {
  const std::size_t channel = index % kChannelCount;
  // Grey shows at once, without waiting for the level to sink. It is dimmer than a known channel
  // at no load, which has a brightness of 0.5.
  if (!known_[channel]) return {.color = kGrey, .level = 0, .brightness = 0.2f, .thickness = 1};
  const auto level = static_cast<float>(levels_[channel]);
  return {.color = kPalette[channel], .level = level, .brightness = 0.5f + 0.5f * level, .thickness = 1 + 2.4f * level};
}

void TubeScene::BuildRing(const TunnelGeometry& tunnel, std::size_t ring) {
  const ChannelLook look = LookOf(ring);
  const float depth =
      DepthAfter(static_cast<float>(kRingSpacing * static_cast<double>(ring)), tunnel.travel, kTunnelDepth);
  const float fade = TunnelFade(depth) / (1 + 0.12f * depth) * look.brightness;
  const float ring_width = std::max(tunnel.unit * (0.65f + 2.7f / (depth + 1)) * look.thickness, kThinnest);
  const float link_width = std::max(tunnel.unit * (0.55f + 2.9f / (depth + 1)) * look.thickness, kThinnest);
  // From 0.1 at no load to 5 at full load. Above 1, the link runs on in a straight line past its
  // goal.
  const float stretch = 0.1f + 4.9f * look.level;
  // Where the twist is tight, a link is kept short enough to follow it.
  const float nearest =
      depth > kStraightDepth ? depth - 0.14f / (kTwistRate * (depth - kStraightDepth)) : -kEyeDistance;

  std::array<ScenePoint, kRingPoints> points, link_ends;
  std::array<float, kRingPoints> alphas;
  for (int i = 0; i < static_cast<int>(kRingPoints); ++i) {
    const float angle = static_cast<float>(i) * kRingStep;
    const float wall = tunnel.Wall(depth, angle);
    const float reach = 1.025f + 0.065f * HashUnit(kRingPoints * ring + i);
    const ScenePoint point = tunnel.Project(depth, angle, wall);
    // Dividing the distance from the eye by reach multiplies the projected radius by it. The limit
    // lets a link turn by no more than about 0.14 radians: at depth 11.5 the twist is 1.3 radians
    // per unit of depth, so the goal is at most 0.108 nearer.
    const ScenePoint goal =
        tunnel.Project(std::max((depth + kEyeDistance) / reach - kEyeDistance, nearest), angle, wall);
    const float shimmer = FastSine(31 * angle + depth + tunnel.shimmer);
    points[i] = point;
    link_ends[i] = {point.x + (goal.x - point.x) * stretch, point.y + (goal.y - point.y) * stretch};
    alphas[i] = (0.66f + 0.34f * shimmer * shimmer) * fade;
  }
  // A second pass, because each point is joined to the next one, and the last to the first.
  for (std::size_t i = 0; i < kRingPoints; ++i) {
    AddIfVisible(tunnel,
                 {points[i], points[i + 1 < kRingPoints ? i + 1 : 0], look.color, 0.28f * alphas[i], ring_width});
    AddIfVisible(tunnel, {points[i], link_ends[i], look.color, alphas[i], link_width});
  }
}

void TubeScene::BuildStreak(const TunnelGeometry& tunnel, std::size_t streak) {
  constexpr float kRange = kStreakDepth;
  const ChannelLook look = LookOf(streak);
  // Streaks repeat over a shorter depth than the rings but travel at the same speed, so both move
  // as one wall.
  const float depth = DepthAfter(kRange * HashUnit(4 * streak + 1), tunnel.streakTravel, kRange);
  const float angle = kTurn * HashUnit(4 * streak + 2);
  const float wall = tunnel.size * (0.8f + 0.32f * HashUnit(4 * streak + 3));
  const float length = 0.055f + 0.24f * HashUnit(4 * streak + 4);

  const bool bright = streak % 7 == 0;
  const float fade = std::min(depth / 0.45f, 1.f) * std::min((kRange - depth) / kFarFade, 1.f);
  const float alpha = (bright ? 0.95f : 0.4f) * fade * look.brightness;
  const float width =
      std::max(tunnel.unit * (0.35f + 1.3f / (depth + 0.35f)) * (bright ? 2.6f : 1) * look.thickness, kThinnest);

  // One that reaches into the twist has to bend.
  const int pieces = depth + length <= kStraightDepth ? 1 : kStreakPieces;
  const float piece_length = length / static_cast<float>(pieces);
  // Each piece begins where the last ended, so the bent streak has no gaps, and each is tested for
  // visibility by itself.
  ScenePoint from = tunnel.Project(depth, angle, wall);
  for (int piece = 1; piece <= pieces; ++piece) {
    const ScenePoint to = tunnel.Project(depth + static_cast<float>(piece) * piece_length, angle, wall);
    AddIfVisible(tunnel, {from, to, look.color, alpha, width});
    from = to;
  }
}

void TubeScene::BuildDustSegments(const TunnelGeometry& tunnel) {
  constexpr float kRange = kTunnelDepth;
  // In batches, so that the arithmetic runs over plain arrays.
  constexpr std::size_t kBatch = 200;
  // The second condition lets the index within a batch pick the colour, as first is then a
  // multiple of the channel count.
  static_assert(kDust % kBatch == 0 && kBatch % kChannelCount == 0);
  std::array<ScenePoint, kBatch> starts, ends;
  std::array<float, kBatch> alphas, widths;

  for (std::size_t first = 0; first < kDust; first += kBatch) {
    for (std::size_t i = 0; i < kBatch; ++i) {
      const float angle = dust_angles_[first + i];
      const float depth = DepthAfter(dust_depths_[first + i], tunnel.travel, kRange);
      // The smaller of two limits: a turn of about 0.025 radians, and 0.8% of the distance from
      // the eye. At depth 11.5 these are 0.019 and 0.094. The floor of 0.01 avoids dividing by
      // zero or less where there is no twist.
      const float dash =
          std::min(0.025f / std::max(0.01f, kTwistRate * (depth - kStraightDepth)), 0.008f * (depth + kEyeDistance));
      const float end_depth = std::min(depth + dash, kRange);
      starts[i] = tunnel.Project(depth, angle, tunnel.Wall(depth, angle));
      ends[i] = tunnel.Project(end_depth, angle, tunnel.Wall(end_depth, angle));
      alphas[i] = 0.5f * TunnelFade(depth);
      widths[i] = std::max(tunnel.unit * (0.55f + 1.2f / (depth + 0.6f)), kThinnest);
    }
    for (std::size_t i = 0; i < kBatch; ++i) {
      // Dust takes only its channel's colour, not its load, and skips the visibility test.
      segments_[count_++] = {starts[i], ends[i], kPalette[i % kChannelCount], alphas[i], widths[i]};
    }
  }
}

inline void TubeScene::AddIfVisible(const TunnelGeometry& tunnel, const TubeSegment& segment) {
  // The shader's quad reaches 3 * width + 1 beyond an end, and its corners 1.42 times that when
  // turned. For a width of 2 that is 9.9, within the margin of 14. Raising the shader's extent
  // means raising this as well.
  const float margin = 5 * segment.width + 4;
  const auto overlaps = [margin](float a, float b, float extent) {
    return std::max(a, b) >= -margin && std::min(a, b) <= extent + margin;
  };
  if (overlaps(segment.start.x, segment.end.x, tunnel.width) &&
      overlaps(segment.start.y, segment.end.y, tunnel.height)) {
    segments_[count_++] = segment;
  }
}

}  // namespace zorv::host::screensaver
