// Paints the Disk Space page. User-interface thread only.
#pragma once

#include <cstddef>
#include <optional>

#include "host/diskspace/page_layout.h"
#include "host/render/led_meter_animation.h"
#include "host/render/paint_context.h"

namespace zorv::host {

// Where the keyboard is: on a control of the header, or on one of the largest items.
struct DiskSpaceFocus {
  bool inList = false;
  std::size_t index = 0;
};

struct DiskSpaceScene {
  const DiskSpaceModel& model;
  const DiskSpaceLayout& layout;
  const DiskSpaceBallsView& balls;
  const std::optional<DiskSpaceSelection>& selection;
  LedMeterAnimation& progressMeter;
  std::optional<DiskSpaceFocus> focus;
};

void PaintDiskSpacePage(const PaintContext& context, const DiskSpaceScene& scene);

}  // namespace zorv::host
