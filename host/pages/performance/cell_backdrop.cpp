/*
 * Paints the background, fills and frames of a group of cells, and keeps the finished pixels so
 * that an unchanged group comes back in one copy. Paint works only on a GPU recording, and returns
 * false before drawing when a condition fails. kept_ describes what pixels_ holds and is empty
 * while there is nothing to reuse.
 */
#include "host/pages/performance/cell_backdrop.h"

#include <algorithm>

#include "host/render/gpu_recording.h"
#include "host/render/rect_index.h"

namespace zorv::host {
namespace {

bool FrameReachesInto(const RECT& cell, const RECT& plot, const CellTiles& tiles) {
  return std::ranges::any_of(RoundedFrameParts(cell, tiles.radius, tiles.thickness),
                             [&](const RECT& part) { return !IsEmpty(RectIndex::Common(part, plot)); });
}

// Only a whole area is worth keeping: what the clip left out is not in the back buffer.
bool IsWhollyVisible(HDC dc, const RECT& area) {
  const platform::OwnedRegion clip(CreateRectRgn(0, 0, 0, 0));
  if (!clip) return false;
  // GetClipRgn returns 0 for no clip, 1 for a clip copied into the region and -1 for an error.
  const int has_clip = GetClipRgn(dc, clip.Get());
  if (has_clip == 0) return true;
  if (has_clip != 1) return false;
  const platform::OwnedRegion outside(CreateRectRgnIndirect(&area));
  // The area minus the clip is empty only when the clip covers it all. A failed call gives ERROR
  // and so counts as not visible.
  return outside && CombineRgn(outside.Get(), outside.Get(), clip.Get(), RGN_DIFF) == NULLREGION;
}

}  // namespace

// A field that affects the pixels has to be compared here, or an outdated picture would be copied
// back.
bool CellTiles::operator==(const CellTiles& other) const {
  return area == other.area &&
         std::ranges::equal(cells, other.cells, [](const RECT& a, const RECT& b) { return a == b; }) &&
         radius == other.radius && thickness == other.thickness && background == other.background &&
         fill == other.fill && frame == other.frame;
}

bool CellBackdrop::Paint(HDC dc, const CellTiles& tiles, std::span<const RECT> plots) {
  const GpuRecording* recording = GpuRecording::Of(dc);
  if (!recording || recording->Covered().Overlaps(tiles.area) || plots.size() != tiles.cells.size()) return false;
  // All cells are checked before the first is drawn, so a refusal leaves the target untouched.
  for (std::size_t i = 0; i < plots.size(); ++i) {
    if (FrameReachesInto(tiles.cells[i], plots[i], tiles)) return false;
  }

  if (kept_ == tiles) {
    BitBlt(dc, tiles.area.left, tiles.area.top, Width(tiles.area), Height(tiles.area), pixels_.Dc(), 0, 0, SRCCOPY);
    return true;
  }
  FillSolid(dc, tiles.area, tiles.background);
  for (const RECT& cell : tiles.cells) {
    FillRounded(dc, cell, tiles.radius, tiles.fill);
    FrameRounded(dc, cell, tiles.radius, tiles.frame, tiles.thickness);
  }
  Keep(dc, tiles);
  return true;
}

void CellBackdrop::Keep(HDC dc, const CellTiles& tiles) {
  // Cleared first, so that a failure further down leaves no description of pixels that were not
  // saved.
  kept_.reset();
  if (!IsWhollyVisible(dc, tiles.area) || !pixels_.Ensure(Width(tiles.area), Height(tiles.area))) return;
  // Completes drawing that GDI may still hold in its batch before the pixels are read.
  GdiFlush();
  if (BitBlt(pixels_.Dc(), 0, 0, Width(tiles.area), Height(tiles.area), dc, tiles.area.left, tiles.area.top, SRCCOPY)) {
    kept_ = tiles;
  }
}

void CellBackdrop::Release() {
  kept_.reset();
  pixels_.Release();
}

}  // namespace zorv::host
