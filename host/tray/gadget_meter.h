// What each notification-area gadget shows of a snapshot, and its little picture.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/model/system_snapshot.h"
#include "host/render/theme.h"
#include "host/settings/ui_keys.h"

namespace zorv::host {

struct GadgetMeter {
  std::vector<std::optional<double>> bars;  // percent; one that was not measured stays empty
  std::wstring tooltip;
};

const wchar_t* TrayGadgetName(TrayGadget gadget);  // English
core::DeviceKind TrayGadgetDevice(TrayGadget gadget);

// The GPU's history goes on from `previous`.
GadgetMeter ReadGadgetMeter(TrayGadget gadget, const core::SystemSnapshot& snapshot, const GadgetMeter& previous);

// `side` by `side` pixels, 0xAARRGGBB, from the top.
std::vector<std::uint32_t> DrawGadgetMeter(TrayGadget gadget, const GadgetMeter& meter, int side, const Theme& theme);

}  // namespace zorv::host
