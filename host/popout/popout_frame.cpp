#include "host/popout/popout_frame.h"

#include <algorithm>

#include "host/popout/skin_shape.h"
#include "host/render/glyphs.h"
#include "host/render/rect.h"
#include "host/render/translation.h"

namespace zorv::host {
namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr float kProcessorTileCorner = 8;
constexpr int kButtonGlyphSize = 12;

// The badge of a skin without a logo, in DIPs from the middle of its left edge.
constexpr MaskPoint kPulse[] = {{5, 0}, {8, 0}, {10, -5}, {13, 6}, {15, -2}, {18, 0}, {20, 0}};

}  // namespace

PopoutFrame::PopoutFrame(SkinPen& pen, const PopoutLayout& layout) : pen_(pen), skin_(pen.Skin()), layout_(layout) {
  const SIZE size{Width(layout.client), Height(layout.client)};
  const auto outline = [&](float inset) { return BuildSkinShapePath(layout.content, skin_, layout.dpi, inset); };
  const float border = SkinUsesShape(skin_) ? static_cast<float>(ScaleSkinLength(skin_.borderWidth, layout.dpi)) : 0;
  shape_ = RegionOfMask(FillOutline(outline(0), size));
  inside_border_ = RegionOfMask(FillOutline(outline(border), size));
  if (border == 0) return;
  border_ = StrokeOutline(outline(border / 2), size, border);
  if (skin_.windowGlow.IsOn()) border_halo_ = MakeGlowMask(border_, skin_.windowGlow, layout.dpi);
}

void PopoutFrame::PaintBackdrop(const PaintContext& context, SkinPictureCache& pictures, bool with_process_tile) const {
  FillSolid(context.dc, layout_.client, kBlack);
  const ScopedDcState state(context.dc);
  SelectClipRgn(context.dc, Shape());
  FillVerticalGradient(context.dc, layout_.content, pen_.Over(skin_.windowFill.top, kBlack), pen_.WindowColor());
  if (skin_.windowImage) pictures.DrawSkinPicture(context.dc, layout_.content, *skin_.windowImage);
  PaintHeader(context, pictures);

  if (skin_.meterStyle == SkinMeterStyle::kRows) {
    pen_.DrawSkinTile(context, layout_.meterArea);
  } else {
    for (const PopoutMeterPlace& meter : layout_.meters) pen_.DrawSkinTile(context, meter.cell);
  }
  pen_.DrawSkinTile(context, layout_.processorTile, kProcessorTileCorner);
  if (with_process_tile) pen_.DrawSkinTile(context, layout_.processTile);
  for (const RECT& cell : layout_.auxiliaryCells) pen_.DrawSkinTile(context, cell);
  if (IsResizable(skin_)) PaintGrip(context);
}

void PopoutFrame::PaintBorder(const PaintContext& context) const {
  const COLORREF stroke = pen_.OverWindow(skin_.windowStroke);
  DrawPathGlow(context, border_halo_, {0, 0}, skin_.windowGlow, stroke);
  DrawMask(context.dc, border_, {0, 0}, stroke);
}

void PopoutFrame::PaintHeader(const PaintContext& context, SkinPictureCache& pictures) const {
  RECT header = layout_.header;
  FillSkinGradient(context.dc, header, skin_.headerFill, pen_.WindowColor());
  if (skin_.headerImage) pictures.DrawSkinPicture(context.dc, header, *skin_.headerImage);
  if (skin_.headerRule) FillSolid(context.dc, TakeBottom(header, 1), pen_.OverWindow(*skin_.headerRule));
  PaintBadge(context, pictures);

  if (skin_.titleShown) {
    const ScopedDcState state(context.dc);
    SetTextCharacterExtra(context.dc, static_cast<int>(std::lround(skin_.titleTracking * context.ScaleFactor())));
    pen_.DrawPopoutText(context, skin_.headerTitle.empty() ? TranslateText(L"ZORV Popout") : skin_.headerTitle,
                        layout_.title,
                        {pen_.Fonts().GetPopoutFont(PopoutFontSlot::kTitle), pen_.OverWindow(skin_.titleInk)});
  }
  const int size = context.Scale(kButtonGlyphSize);
  const COLORREF ink = pen_.OverWindow(skin_.controlInk);
  DrawGlyph(context.dc, Glyph::kChevronDown, CenteredIn(layout_.menuButton, size, size), ink);
  DrawGlyph(context.dc, Glyph::kClose, CenteredIn(layout_.closeButton, size, size), ink);
}

void PopoutFrame::PaintBadge(const PaintContext& context, SkinPictureCache& pictures) const {
  const RECT& badge = layout_.badge;
  FillSkinRoundRect(context.dc, badge, ScaleSkinLength(skin_.badgeCornerRadius, context.dpi),
                    BlendSkinColor(skin_.headerFill.top, pen_.WindowColor()), pen_.OverWindow(skin_.badgeStroke), 1);
  if (skin_.logo && pictures.DrawSkinPicture(context.dc, badge, *skin_.logo, SkinPictureFit::kFit)) return;

  const float scale = context.ScaleFactor();
  const auto place = [&](MaskPoint point) {
    return MaskPoint{point.x * scale, (point.y + 0.5f) * scale + Height(badge) / 2.0f};
  };
  AlphaMask pulse(Width(badge), Height(badge));
  for (std::size_t i = 1; i < std::size(kPulse); ++i) pulse.StrokeLine(place(kPulse[i - 1]), place(kPulse[i]), scale);
  DrawMask(context.dc, pulse, {badge.left, badge.top}, pen_.OverWindow(skin_.badgeInk));
}

void PopoutFrame::PaintGrip(const PaintContext& context) const {
  const int size = context.Scale(10);
  const float scale = context.ScaleFactor(), edge = size - 2.5f * scale;
  AlphaMask grip(size, size);
  for (const float length : {0.0f, 3 * scale, 6 * scale})
    grip.StrokeLine({edge - length, edge}, {edge, edge - length}, scale);
  DrawMask(context.dc, grip, {layout_.inner.right - size, layout_.inner.bottom - size}, pen_.OverWindow(skin_.gripInk));
}

}  // namespace zorv::host
