// Paints what lies on the popout's tiles. The tiles themselves belong to the backdrop. User-interface thread only.
#pragma once

#include <windows.h>

#include "host/popout/popout_layout.h"
#include "host/popout/popout_model.h"
#include "host/popout/skin_pen.h"
#include "host/render/led_meter.h"

namespace zorv::host {

class PopoutTiles {
 public:
  PopoutTiles(const PaintContext& context, SkinPen& pen, const PopoutLayout& layout)
      : context_(context), pen_(pen), skin_(pen.Skin()), layout_(layout) {}

  // All of a meter but its LED bar, which moves between snapshots. Only two of the styles have one.
  void PaintMeter(const PopoutMeterPlace& place, const PopoutModel& model);
  void PaintLedBar(const PopoutMeterPlace& place, std::optional<double> percent, LedMeterAnimation& animation);

  void PaintProcessorGrid(std::span<const double> loads);
  void PaintAuxiliaryRow(std::span<const PopoutAuxiliaryCell> cells);

  void PaintProcessHeading(int shown);
  void PaintProcessRow(int index, const ProcessAttributionRow& process, HICON icon);
  // At its full strength: red for a process that has exited, and green for one that has changed places.
  void PaintRowHighlight(int index, bool exited);

 private:
  int S(int dips) const { return context_.Scale(dips); }
  void Text(std::wstring_view text, const RECT& rect, PopoutFontSlot slot, COLORREF color, UINT format = kLineLeft);
  void FittedText(std::wstring_view text, const RECT& rect, PopoutFontSlot slot, COLORREF color);
  RECT BodyOf(const RECT& tile) const;
  void PaintGraph(const RECT& body, std::span<const double> history, COLORREF lit);
  void PaintColumn(const RECT& body, SkinChannelKind kind, const PopoutModel& model);

  const PaintContext& context_;
  SkinPen& pen_;
  const PopoutSkin& skin_;
  const PopoutLayout& layout_;
};

}  // namespace zorv::host
