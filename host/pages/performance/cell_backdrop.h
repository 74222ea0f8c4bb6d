// The cells of a graph grid stand still under their moving lines. When the graphics device composes a frame, it lays
// those lines over the back buffer, so the cells' fills and frames there can be kept from one frame for the next.
// User-interface thread only.
#pragma once

#include <windows.h>

#include <optional>
#include <span>
#include <vector>

#include "host/render/gdi.h"
#include "host/render/rect.h"

namespace zorv::host {

// All that the kept pixels depend on.
struct CellTiles {
  RECT area{};  // around the cells, filled with the background
  std::vector<RECT> cells;
  int radius = 0, thickness = 0;
  COLORREF background = 0, fill = 0, frame = 0;

  bool operator==(const CellTiles& other) const;
};

class CellBackdrop {
 public:
  // Fills and frames every cell at once, ahead of the plots in `plots` (one for each cell), which is the picture that
  // drawing them cell by cell gives only when the graphics device draws the plots over them. False, with nothing
  // drawn, where it would not be: when GDI alone paints the frame, when something that the device draws already lies
  // in the area, or when a frame reaches into its plot.
  bool Paint(HDC dc, const CellTiles& tiles, std::span<const RECT> plots);
  void Release();

 private:
  void Keep(HDC dc, const CellTiles& tiles);

  std::optional<CellTiles> kept_;
  DibSurface pixels_;
};

// One for each grid of a device's view.
struct GridBackdrops {
  CellBackdrop cells, memoryCells;

  void Release() {
    cells.Release();
    memoryCells.Release();
  }
};

}  // namespace zorv::host
