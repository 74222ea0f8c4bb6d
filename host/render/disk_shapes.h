// The balls, blocks and callout of the Disk Space page, drawn from plain descriptions. Their colours are already
// through the display mode. User-interface thread only.
#pragma once

#include <windows.h>

#include <span>
#include <string>

#include "host/render/paint_context.h"

namespace zorv::host {

struct DiskBallCircle {
  float x = 0, y = 0, radius = 0;
  COLORREF color = 0;
  bool selected = false;
};

struct DiskBlockCell {
  RECT rect{};
  COLORREF color = 0;
};

struct CanvasTextBlock {
  RECT rect{};
  std::wstring label, detail, sizeText;  // drawn as they are; an empty detail takes no line
  COLORREF fill = 0, border = 0, primaryText = 0, secondaryText = 0;
};

// Each covers all of `view`, and nothing outside it. Later circles lie on top.
void DrawDiskBalls(const PaintContext& context, const RECT& view, COLORREF background,
                   std::span<const DiskBallCircle> circles);
void DrawDiskBlocks(const PaintContext& context, const RECT& view, COLORREF background,
                    std::span<const DiskBlockCell> cells);

void DrawDiskCallout(const PaintContext& context, const CanvasTextBlock& callout);

// How far a point has come from a focus inside the unit circle towards its edge: 0 at the focus, 1 on the circle.
float FocalGradientAt(float x, float y, float focus_x, float focus_y);

}  // namespace zorv::host
