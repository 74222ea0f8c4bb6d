// What one feature may ask of another. Features do not include each other: the one that offers a service implements
// its interface, and host/app/ hands it to those that need it. User-interface thread only.
#pragma once

#include <windows.h>

#include "core/model/process_key.h"
#include "core/model/series_key.h"
#include "host/render/paint_context.h"

namespace zorv::host {

// The Performance page.
class IDeviceNavigator {
 public:
  virtual ~IDeviceNavigator() = default;

  // Each brings up the page with that device, or with the first of that kind, selected.
  virtual void OpenDevice(const core::SeriesKey& device) = 0;
  virtual void OpenDeviceOfKind(core::DeviceKind kind) = 0;
};

// The Processes page.
class IProcessNavigator {
 public:
  virtual ~IProcessNavigator() = default;

  virtual void RevealProcessRow(const core::ProcessKey& process) = 0;
};

// A page that can be painted off screen at any size, whether it is the current one or not.
class IRecordableView {
 public:
  virtual ~IRecordableView() = default;

  virtual void PaintFrame(const PaintContext& context, const RECT& bounds) = 0;
  // The recording has ended; whatever was kept for it can go.
  virtual void ReleaseFrameState() {}
};

}  // namespace zorv::host
