// Paints the Disk Space page. User-interface thread only.
#pragma once

#include <cstddef>
#include <optional>
#include <span>

#include "host/diskspace/page_layout.h"
#include "host/render/led_meter_animation.h"
#include "host/render/paint_context.h"

namespace zorv::host {

// Where the keyboard is: on a control of the header, a ball or block of the view, or one of the largest items.
enum class DiskSpaceFocusArea { kControls, kView, kLargest };

struct DiskSpaceFocus {
  DiskSpaceFocusArea area = DiskSpaceFocusArea::kControls;
  std::size_t index = 0;
};

struct DiskSpaceScene {
  const DiskSpaceModel& model;
  const DiskSpaceLayout& layout;
  const DiskSpaceBallsView& balls;
  const std::optional<DiskSpaceSelection>& selection;
  LedMeterAnimation& progressMeter;
  std::optional<DiskSpaceFocus> focus;
  std::span<const RECT> viewFocusRing;  // around what the focus is on in the view
};

void PaintDiskSpacePage(const PaintContext& context, const DiskSpaceScene& scene);

}  // namespace zorv::host
