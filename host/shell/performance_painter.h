// The Performance page's view of a device, for whoever paints it somewhere else. User-interface thread only.
#pragma once

#include <windows.h>

#include "core/model/device_snapshot.h"
#include "host/render/paint_context.h"

namespace zorv::host {

class IPerformancePainter {
 public:
  virtual ~IPerformancePainter() = default;

  // Fills `bounds`, which may lie anywhere and have any size. Off screen, the page itself is not disturbed.
  virtual void PaintPerformanceDevice(const PaintContext& context, const RECT& bounds,
                                      const core::DeviceSnapshot& device) = 0;
};

}  // namespace zorv::host
