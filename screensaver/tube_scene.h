// The picture as a list of glowing segments: a tunnel of rings that fly towards the viewer, links and streaks along
// its wall, and dust. Each channel colours a quarter of them and makes them thicker and brighter with its load.
// Lengths are DIPs from the top left corner.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <vector>

#include "screensaver/metrics.h"

namespace zorv::host::screensaver {

struct ScenePoint {
  float x, y;
};

// The vertex shader's input, once for each instance.
struct TubeSegment {
  ScenePoint start, end;
  std::array<float, 3> color;
  float alpha;
  float width;
};
static_assert(sizeof(TubeSegment) == 36);

class TubeScene {
 public:
  static constexpr std::size_t kRings = 72, kRingPoints = 192;
  static constexpr std::size_t kStreaks = 2400, kStreakPieces = 4;
  static constexpr std::size_t kDust = 12'000;
  static constexpr std::size_t kMaximumSegments = kRings * kRingPoints * 2 + kStreaks * kStreakPieces + kDust;

  TubeScene();

  // Valid until the next call. Allocates nothing.
  std::span<const TubeSegment> BuildTubeScene(double elapsed_seconds, double width, double height,
                                              const ScreenSaverMetrics& metrics);

 private:
  struct TunnelGeometry;
  struct ChannelLook {
    std::array<float, 3> color;
    float level;
    float brightness;
    float thickness;
  };

  void Advance(double elapsed_seconds, const ScreenSaverMetrics& metrics);
  ChannelLook LookOf(std::size_t index) const;
  void BuildRing(const TunnelGeometry& tunnel, std::size_t ring);
  void BuildStreak(const TunnelGeometry& tunnel, std::size_t streak);
  void BuildDustSegments(const TunnelGeometry& tunnel);
  void AddIfVisible(const TunnelGeometry& tunnel, const TubeSegment& segment);

  double clock_ = 0;
  std::array<double, kChannelCount> levels_{};  // 0 to 1, smoothed
  std::array<bool, kChannelCount> known_{};
  std::vector<float> dust_depths_, dust_angles_;
  std::vector<TubeSegment> segments_;
  std::size_t count_ = 0;
};

}  // namespace zorv::host::screensaver
