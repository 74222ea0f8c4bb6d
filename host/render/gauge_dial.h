// A round dial with a needle and an LED readout, drawn from a plain description. User-interface thread only.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "host/render/dial_scale.h"
#include "host/render/gdi.h"
#include "host/render/paint_context.h"

namespace zorv::host {

// Already through the display mode.
struct DialColors {
  COLORREF background = 0;  // around the dial
  COLORREF face = 0;
  COLORREF rim = 0;
  COLORREF markings = 0;
  COLORREF readout = 0;
  std::optional<COLORREF> readoutGlow;  // the readout's own colour when absent
  COLORREF needle = 0;
  COLORREF hub = 0;

  bool operator==(const DialColors&) const = default;
};

DialColors MakeDialColors(const Theme& theme, COLORREF background, COLORREF face);

// What stands still while the needle moves. Texts are drawn as they are given.
struct DialFace {
  std::wstring label;
  std::wstring unit;
  double displayedScale = 1;
  bool integerScale = false;
  DialColors colors;

  bool operator==(const DialFace&) const = default;
};

struct GaugeDial {
  RECT rect{};  // the dial is the largest square in its middle
  DialFace face;
  std::wstring valueText;
  double needleDegrees = kDialEmptyDegrees;
};

// The picture of one dial's face, which whoever shows the dial keeps between frames.
class DialFaceCache {
 public:
  // Null when there is no memory for it.
  HDC Prepare(const DialFace& face, int size);
  void Release();

 private:
  std::optional<DialFace> shown_;
  DibSurface disc_;  // without markings, which move while the scale grows
  DibSurface face_;
};

inline constexpr int kSmallestDial = 80;  // pixels; a smaller one is not drawn

void DrawGaugeDial(const PaintContext& context, const GaugeDial& dial, DialFaceCache& cache);

// All that the needle and the readout can touch.
RECT DialMovingBounds(const RECT& rect);

}  // namespace zorv::host
