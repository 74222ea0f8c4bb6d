// The dialog in which disks are given lamps, colours and an order. User-interface thread only.
#pragma once

#include <windows.h>

#include <optional>
#include <vector>

#include "host/diskspace/lights/disk_light.h"

namespace zorv::host {

enum DiskLightsControlId : int {
  IDC_DISK_LIGHTS_LIST = 1001,
  IDC_DISK_LIGHTS_COLOR = 1002,
  IDC_DISK_LIGHTS_DURATION = 1003,
  IDC_DISK_LIGHTS_UP = 1004,
  IDC_DISK_LIGHTS_DOWN = 1005,
};

struct DiskLightChoices {
  std::vector<DiskLight> lamps;
  int durationMs = kDefaultDiskLightDurationMs;
};

// Modal. Nothing when it was cancelled.
std::optional<DiskLightChoices> EditDiskLights(HWND owner, DiskLightChoices choices);

}  // namespace zorv::host
