// The name ZORV on a small LED panel. User-interface thread only.
#pragma once

#include <windows.h>

#include "host/render/paint_context.h"

namespace zorv::host {

// As large as fits, in the middle of `rect`.
void DrawWordmark(const PaintContext& context, const RECT& rect);

}  // namespace zorv::host
