// The parts of the popout that no snapshot changes: its shape, header and empty tiles below the readings, and its grip
// and border above them. User-interface thread only.
#pragma once

#include <windows.h>

#include "host/popout/popout_layout.h"
#include "host/popout/skin_pen.h"
#include "host/popout/skin_picture_drawing.h"
#include "platform/owned.h"

namespace zorv::host {

class PopoutFrame {
 public:
  PopoutFrame(SkinPen& pen, const PopoutLayout& layout);

  // What may be painted on.
  HRGN Shape() const { return shape_.Get(); }
  // What may be painted on once the border is there.
  HRGN InsideBorder() const { return inside_border_.Get(); }

  void PaintBackdrop(const PaintContext& context, SkinPictureCache& pictures, bool with_process_tile) const;
  void PaintBorder(const PaintContext& context) const;

 private:
  void PaintHeader(const PaintContext& context, SkinPictureCache& pictures) const;
  void PaintBadge(const PaintContext& context, SkinPictureCache& pictures) const;
  void PaintGrip(const PaintContext& context) const;

  SkinPen& pen_;
  const PopoutSkin& skin_;
  const PopoutLayout& layout_;
  platform::OwnedRegion shape_, inside_border_;
  AlphaMask border_;
  GlowMask border_halo_;
};

}  // namespace zorv::host
