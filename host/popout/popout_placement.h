// The popout's size and its place on the desktop, in screen pixels. Usable from any thread.
#pragma once

#include <windows.h>

#include <optional>

#include "host/settings/skins/skin_style.h"

namespace zorv::host {

// Of a skin that can be resized.
SIZE SmallestPopoutSize(int dpi);

// Only a skin that can be resized takes the size of its `saved` rectangle.
SIZE PopoutSize(const SkinStyle& skin, int dpi, const std::optional<RECT>& saved);

// Near the top right corner.
RECT DefaultPopoutBounds(SIZE size, int dpi, const RECT& work_area);

// Shrinks and moves it as little as will do.
RECT FitIntoWorkArea(const RECT& wanted, const RECT& work_area);

}  // namespace zorv::host
