/*
 * Shows how far a job has come, and which blocks make up the finished part, on a fixed grid of 48
 * by 26 cells that fills row by row. Painting, outlining and hit testing all ask BlockOfCell which
 * block owns a cell, so they agree as long as callers pass the same blocks, progress and view. No
 * state is kept; the shimmer comes from the time passed in.
 */
#include "host/diskspace/block_grid.h"

#include <algorithm>
#include <cmath>

#include "host/render/rect.h"

namespace zorv::host {
namespace {

constexpr int kColumns = 48, kRows = 26, kCells = kColumns * kRows;
constexpr double kCellMargin = 0.14;
constexpr COLORREF kEmptyCell = RGB(22, 24, 34);
constexpr double kShimmerDepth = 0.06, kShimmerSpeed = 6;
constexpr double kFrontLength = 0.06, kBrightnessBehind = 0.6, kBrightnessAtFront = 1.15;

// The floor keeps the division in BlockOfCell away from zero. With 1248 cells it also means that
// cells 0 and 1 are filled at a progress of 0, if there are blocks.
double FilledShare(double progress) { return std::max(0.001, progress); }
double PositionOf(int cell) { return static_cast<double>(cell) / kCells; }

// Shares are spread over the filled part, not the whole grid. At a progress of 0.5, cell 312 lies
// at 0.25 of the grid and so at 0.5 of the filled part; with shares of 0.4 and 0.6 it belongs to
// the second block.
const DiskSpaceBlock* BlockOfCell(std::span<const DiskSpaceBlock> blocks, double progress, int cell) {
  if (blocks.empty() || PositionOf(cell) > FilledShare(progress)) return nullptr;
  const double within = PositionOf(cell) / FilledShare(progress);
  double running = 0;
  for (const DiskSpaceBlock& block : blocks) {
    running += block.share;
    if (running > within) return &block;
  }
  // Reached when the shares add up to no more than the cell's position, as at the very front or
  // after rounding.
  return &blocks.back();
}

double Brightness(int cell, double progress, double seconds) {
  const double shimmer = 1 - kShimmerDepth + kShimmerDepth * std::sin(cell + seconds * kShimmerSpeed);
  // 1 at the front, falling to 0 over the 0.06 of the grid behind it. At a progress of 0.5, a cell
  // at 0.47 gets 0.5 and thus a brightness of 0.875 before the shimmer.
  const double nearness = std::clamp(1 - (FilledShare(progress) - PositionOf(cell)) / kFrontLength, 0.0, 1.0);
  return shimmer * std::lerp(kBrightnessBehind, kBrightnessAtFront, nearness);
}

COLORREF Brightened(COLORREF color, double factor) {
  // Factors near the front can exceed 1, so a channel is capped before it would overflow its byte.
  const auto channel = [factor](int value) { return std::min(static_cast<int>(value * factor), 255); };
  return RGB(channel(GetRValue(color)), channel(GetGValue(color)), channel(GetBValue(color)));
}

RECT CellRect(const RECT& view, int cell) {
  // Edges are computed from the view's origin, not from the previous cell, so rounding does not
  // add up across the grid. In a view 480 wide, column 3 runs from 31 to 38.
  const auto x = [&](double column) { return view.left + static_cast<int>(column * Width(view) / kColumns); };
  const auto y = [&](double row) { return view.top + static_cast<int>(row * Height(view) / kRows); };
  const int column = cell % kColumns, row = cell / kColumns;
  return {x(column + kCellMargin), y(row + kCellMargin), x(column + 1 - kCellMargin), y(row + 1 - kCellMargin)};
}

}  // namespace

std::vector<DiskBlockCell> BuildBlockCells(std::span<const DiskSpaceBlock> blocks, double progress, const RECT& view,
                                           double seconds) {
  std::vector<DiskBlockCell> cells(kCells);
  for (int cell = 0; cell < kCells; ++cell) {
    const DiskSpaceBlock* const block = BlockOfCell(blocks, progress, cell);
    cells[cell] = {CellRect(view, cell),
                   block ? Brightened(block->color, Brightness(cell, progress, seconds)) : kEmptyCell};
  }
  return cells;
}

// Gives up to three rectangles: the first row's part, the full rows between, and the last row's
// part. Cells 40 to 150 give 40 to 47, 48 to 143 and 144 to 150. The result is empty for an index
// out of range or a block that got no cell.
std::vector<RECT> BlockSpans(std::span<const DiskSpaceBlock> blocks, double progress, const RECT& view,
                             std::size_t block) {
  if (block >= blocks.size()) return {};
  // A block's cells follow each other, as the shares add up.
  int first = -1, last = -1;
  for (int cell = 0; cell < kCells; ++cell) {
    // Compares addresses, which works because BlockOfCell returns pointers into this same span.
    if (BlockOfCell(blocks, progress, cell) != &blocks[block]) continue;
    if (first < 0) first = cell;
    last = cell;
  }
  if (first < 0) return {};

  const auto span = [&](int from, int to) { return Union(CellRect(view, from), CellRect(view, to)); };
  const int first_row = first / kColumns, last_row = last / kColumns;
  if (first_row == last_row) return {span(first, last)};
  std::vector<RECT> spans = {span(first, first_row * kColumns + kColumns - 1)};
  if (last_row - first_row > 1) spans.push_back(span((first_row + 1) * kColumns, last_row * kColumns - 1));
  spans.push_back(span(last_row * kColumns, last));
  return spans;
}

const DiskSpaceBlock* BlockAtPoint(std::span<const DiskSpaceBlock> blocks, double progress, const RECT& view,
                                   POINT point) {
  if (!Contains(view, point)) return nullptr;
  // Margins are ignored, so a point between two drawn cells still counts for one of them. In a
  // view 480 wide, an offset of 39 gives column 3.
  const int column = (point.x - view.left) * kColumns / Width(view);
  const int row = (point.y - view.top) * kRows / Height(view);
  return BlockOfCell(blocks, progress, row * kColumns + column);
}

}  // namespace zorv::host
