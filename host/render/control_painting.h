// How each standard control looks. A painter reads the control's state from the control. User-interface thread only.
#pragma once

#include <windows.h>

#include <optional>

#include "host/render/paint_context.h"

namespace zorv::host {

struct ControlPaint {
  const PaintContext& context;
  HWND window;
  RECT bounds;
  std::optional<POINT> cursor;  // while it is over the control
};

using ControlPainter = void (*)(const ControlPaint&);

// Over the parent's background.
void PaintButton(const ControlPaint& control);  // of any style but owner-drawn
void PaintToggleSwitch(const ControlPaint& control);
void PaintDropDown(const ControlPaint& control);
void PaintTrackBar(const ControlPaint& control);
void PaintProgressBar(const ControlPaint& control);
void PaintListHeader(const ControlPaint& control);
void PaintFieldFrame(const ControlPaint& control);

void PaintDropDownItem(HWND drop_down, const DRAWITEMSTRUCT& item);
// The box alone, as the check boxes of a list show it; enabled when its owner is.
void PaintCheckBox(const PaintContext& context, HWND owner, const RECT& box, bool checked);

HFONT ControlFont(HWND control);

// In DIPs: the room that a caption leaves to the rest of its control.
inline constexpr int kButtonCaptionMargin = 14;
inline constexpr int kCheckCaptionIndent = 26;
inline constexpr int kCheckBoxSize = 16;
inline constexpr int kToggleCaptionIndent = 48;

}  // namespace zorv::host
