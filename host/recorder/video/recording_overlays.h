// The small pictures of a recording: the countdown over the page, the timestamp in a frame, and the icon in the
// notification area. User-interface thread only.
#pragma once

#include <windows.h>

#include <cstdint>

#include "host/render/paint_context.h"
#include "platform/owned.h"

namespace zorv::host {

void PaintRecordingCountdown(const PaintContext& context, const RECT& bounds, int seconds_left);
// The local time and the time recorded, in the lower right corner.
void PaintRecordingTimestamp(const PaintContext& context, const RECT& frame, std::int64_t elapsed_ns);
// Empty when it cannot be made.
platform::OwnedIcon MakeRecordingTrayIcon(bool bright);

}  // namespace zorv::host
