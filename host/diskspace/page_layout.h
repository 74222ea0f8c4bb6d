// Where the parts of the Disk Space page go, for painting and for hit testing alike. User-interface thread only.
#pragma once

#include <windows.h>

#include <array>
#include <optional>
#include <vector>

#include "host/diskspace/page_model.h"

namespace zorv::host {

struct DiskSpaceLayout {
  RECT bounds{};
  int dpi = 0;

  RECT header{};
  std::vector<RECT> controls;  // as the model lists them
  RECT countText{}, pathText{};

  RECT view{};

  RECT footer{};
  RECT progressBar{}, statusWord{}, summary{};

  RECT side{};
  RECT capacityTitle{}, capacityBar{}, capacityFigures{};  // empty without a capacity
  RECT legendHeading{};
  std::array<RECT, kFileTypeCount> legend{};
  RECT divider{};
  RECT largestHeading{};
  RECT nothingMeasured{};
  std::vector<RECT> largest;  // as many of the model's as fit
};

DiskSpaceLayout LayOutDiskSpacePage(const DiskSpaceModel& model, const RECT& bounds, int dpi);

// Beside the selection's point, and inside the view.
RECT CalloutRect(const DiskSpaceSelection& selection, const RECT& view, int dpi);

}  // namespace zorv::host
