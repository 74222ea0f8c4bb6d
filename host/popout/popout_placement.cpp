/*
 * Chooses the popout's size from the skin's meter style and finds it a place within the work area.
 * The constants are scaled to the given dpi, while a saved rectangle is already in pixels and is
 * used unscaled. No state is kept.
 */
#include "host/popout/popout_placement.h"

#include <algorithm>

#include "host/popout/popout_layout.h"
#include "host/render/dpi.h"
#include "host/render/rect.h"

namespace zorv::host {
namespace {

constexpr SIZE kSmallest = {174, 142};
constexpr SIZE kOfRows = {320, 370};
constexpr SIZE kOfColumns = {289, 431};
constexpr SIZE kOfTiles = {320, 392};
constexpr int kScreenMargin = 24;

SIZE Scaled(SIZE dips, int dpi) { return {ScaleForDpi(dips.cx, dpi), ScaleForDpi(dips.cy, dpi)}; }

}  // namespace

SIZE SmallestPopoutSize(int dpi) { return Scaled(kSmallest, dpi); }

SIZE PopoutSize(const SkinStyle& skin, int dpi, const std::optional<RECT>& saved) {
  if (!IsResizable(skin)) return Scaled(skin.meterStyle == SkinMeterStyle::kVertical ? kOfColumns : kOfTiles, dpi);
  if (!saved) return Scaled(kOfRows, dpi);
  const SIZE smallest = SmallestPopoutSize(dpi);
  return {std::max<LONG>(Width(*saved), smallest.cx), std::max<LONG>(Height(*saved), smallest.cy)};
}

// At 96 dpi, a width of 320 and a work area ending at 1920 put the left edge at 1576.
RECT DefaultPopoutBounds(SIZE size, int dpi, const RECT& work_area) {
  const int margin = ScaleForDpi(kScreenMargin, dpi);
  return RectAt(work_area.right - size.cx - margin, work_area.top + margin, size.cx, size.cy);
}

RECT FitIntoWorkArea(const RECT& wanted, const RECT& work_area) {
  // The size is cut first, so the upper limits below cannot fall under the lower ones, which
  // std::clamp requires. In a work area from 0 to 1920, a window 320 wide wanted at 1800 moves to
  // 1600.
  const int width = std::min(Width(wanted), Width(work_area)), height = std::min(Height(wanted), Height(work_area));
  return RectAt(std::clamp(wanted.left, work_area.left, work_area.right - width),
                std::clamp(wanted.top, work_area.top, work_area.bottom - height), width, height);
}

}  // namespace zorv::host
