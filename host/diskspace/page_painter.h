// Paints the Disk Space page. User-interface thread only.
#pragma once

#include <cstddef>
#include <optional>

#include "host/diskspace/page_layout.h"
#include "host/render/led_meter_animation.h"
#include "host/render/paint_context.h"

namespace zorv::host {

struct DiskSpaceScene {
  const DiskSpaceModel& model;
  const DiskSpaceLayout& layout;
  const DiskSpaceBallsView& balls;
  const std::optional<DiskSpaceSelection>& selection;
  LedMeterAnimation& progressMeter;
  std::optional<std::size_t> focusedControl;
};

void PaintDiskSpacePage(const PaintContext& context, const DiskSpaceScene& scene);

}  // namespace zorv::host
