// Texts on the graphics device. GDI still sets them, once, into a mask, so they stand just where they do without one.
// Each function is true when it has taken the text. User-interface thread only.
#pragma once

#include <windows.h>

#include <string_view>

#include "host/render/gdi.h"

namespace zorv::host {

// Takes a text that lies over a recorded shape.
bool OfferCoveringTextToGpu(HDC dc, std::wstring_view text, const RECT& rect, const TextStyle& style);
// Takes a text that should shine, when the frame is composed in HDR.
bool OfferHdrTextToGpu(HDC dc, std::wstring_view text, const RECT& rect, const TextStyle& style);

}  // namespace zorv::host
