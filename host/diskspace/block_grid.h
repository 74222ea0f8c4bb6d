// The block view: a fixed grid that fills as the scan goes on, shared out among the blocks by their size.
#pragma once

#include <windows.h>

#include <span>
#include <vector>

#include "host/diskspace/page_model.h"
#include "host/render/disk_shapes.h"

namespace zorv::host {

// Row by row. Their colours are before the display mode. `seconds` is any clock; it drives the shimmer.
std::vector<DiskBlockCell> BuildBlockCells(std::span<const DiskSpaceBlock> blocks, double progress, const RECT& view,
                                           double seconds);
// The filled cells of `blocks[block]`, as at most three rectangles: the rest of its first row, the rows that it fills,
// and the start of its last row. Empty while it has no cell.
std::vector<RECT> BlockSpans(std::span<const DiskSpaceBlock> blocks, double progress, const RECT& view,
                             std::size_t block);
// Null for a cell that is not filled yet.
const DiskSpaceBlock* BlockAtPoint(std::span<const DiskSpaceBlock> blocks, double progress, const RECT& view,
                                   POINT point);

}  // namespace zorv::host
