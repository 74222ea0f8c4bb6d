/*
 * Draws the header, side panel, footer and view of the Disk Space page. PaintDiskSpacePage builds
 * a Painter for one call, and Paint draws the areas that the context says need it. The scene
 * brings the model and the layout, and index i of a layout list stands for index i of the model's,
 * so both must come from the same state. Painters cut strips off local copies of the layout's
 * rectangles and fill what remains. Fixed and data colours pass through Shown just before drawing,
 * while Colors picks the page's own from the theme.
 */
#include "host/diskspace/page_painter.h"

#include <algorithm>

#include "host/diskspace/block_grid.h"
#include "host/render/controls.h"
#include "host/render/disk_shapes.h"
#include "host/render/gdi.h"
#include "host/render/glyphs.h"
#include "host/render/gpu_recording.h"
#include "host/render/led_meter.h"
#include "host/render/rect.h"
#include "host/render/value_format.h"

namespace zorv::host {
namespace {

// The view is dark in both themes.
constexpr COLORREF kViewBackground = RGB(9, 12, 22);
constexpr COLORREF kEmptyViewTitle = RGB(200, 205, 215);
constexpr COLORREF kEmptyViewHint = RGB(140, 145, 155);
constexpr COLORREF kLedLit = RGB(79, 255, 0);
constexpr COLORREF kLedUnlit = RGB(0, 48, 14);
constexpr COLORREF kCapacityUsed = RGB(64, 128, 234);

constexpr int kCornerRadius = 3;
constexpr int kLegendDot = 12;
constexpr int kTextGap = 8;
// The blend amount towards the background for a legend entry whose type has no bytes.
constexpr double kAbsentFade = 0.72;
// Paths are shortened in the middle first, which keeps the last component readable. DT_NOPREFIX
// keeps an ampersand in a folder name from turning into an underline.
constexpr UINT kPathLine = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_PATH_ELLIPSIS | DT_END_ELLIPSIS;

// `theme` must stay the first member: the others are initialised after it, in order of
// declaration, and read it.
struct Colors {
  const Theme& theme;
  COLORREF background = theme.ThemeColor(RGB(32, 32, 32), RGB(236, 236, 236));
  COLORREF primary = theme.ThemeColor(RGB(245, 245, 245), RGB(28, 28, 28));
  COLORREF secondary = theme.ThemeColor(RGB(150, 150, 150), RGB(90, 90, 90));
  COLORREF line = theme.ThemeColor(RGB(55, 55, 55), RGB(220, 220, 220));
  COLORREF chip = theme.ThemeColor(RGB(50, 50, 52), RGB(228, 228, 228));
  COLORREF calloutFill = theme.ThemeColor(RGB(40, 40, 44), RGB(217, 217, 217));
  COLORREF calloutBorder = theme.ThemeColor(RGB(96, 96, 100), RGB(170, 170, 170));
  COLORREF capacityTrack = theme.ThemeColor(RGB(58, 58, 60), RGB(222, 222, 222));
};

// For buttons alone. Whatever is neither start nor pause gets the red of stop, so a chip's kind
// would get it too.
COLORREF ButtonColor(DiskSpaceControl button) {
  if (button == DiskSpaceControl::kStart) return RGB(48, 209, 88);
  return button == DiskSpaceControl::kPause ? RGB(255, 214, 10) : RGB(255, 99, 88);
}

std::wstring SizeText(std::uint64_t bytes) { return FormatBytes(static_cast<double>(bytes)); }

class Painter {
 public:
  Painter(const PaintContext& context, const DiskSpaceScene& scene) : context_(context), scene_(scene) {}

  // Each area is tested by itself, so a repaint of just the footer does not build the balls or
  // blocks again.
  void Paint() const {
    if (context_.NeedsPaint(layout_.header)) PaintHeader();
    if (context_.NeedsPaint(layout_.side)) PaintSide();
    if (context_.NeedsPaint(layout_.footer)) PaintFooter();
    if (context_.NeedsPaint(layout_.view)) PaintView();
  }

 private:
  // The model keeps its colours as they are before the display mode, so each must pass through
  // here exactly once on its way to the screen.
  COLORREF Shown(COLORREF color) const { return context_.theme.ApplyDisplayMode(color); }

  // An empty rectangle is how the layout hides a text. Callers such as PaintSide rely on it and
  // pass "Nothing measured yet." every time.
  void Text(std::wstring_view text, const RECT& rect, const TextStyle& style) const {
    if (!IsEmpty(rect)) DrawTextClippedRaw(dc_, text, rect, style);
  }

  // The figure is whole; the label takes what is left.
  void LabelAndFigure(RECT rect, std::wstring_view label, const TextStyle& label_style, std::wstring_view figure,
                      COLORREF figure_color) const {
    // TakeRight shortens the local `rect`, so this must come before the label is drawn. The width
    // is measured in the body font, and the figure must be drawn in that same font to fit: one 60
    // pixels wide takes 68 with the gap at 100 % scaling.
    Text(figure, TakeRight(rect, MeasureText(fonts_.body, figure).cx + context_.Scale(kTextGap)),
         {fonts_.body, figure_color, kLineRight});
    Text(label, rect, label_style);
  }

  void PaintHeader() const {
    RECT header = layout_.header;
    // The line comes off the local copy first, so that the background fill below does not cover
    // it. It is one pixel at any scaling.
    FillSolid(dc_, TakeBottom(header, 1), colors_.line);
    FillSolid(dc_, header, colors_.background);
    for (std::size_t i = 0; i < model_.controls.size(); ++i) {
      if (model_.controls[i].IsChip()) {
        DrawDiskSpaceChip(model_.controls[i], layout_.controls[i]);
      } else {
        DrawDiskSpaceButton(model_.controls[i], layout_.controls[i]);
      }
      // The focus index counts chips and buttons together, as they stand in the model's list.
      if (HasFocus(DiskSpaceFocusArea::kControls, i)) DrawFocusRing(dc_, layout_.controls[i], context_.dpi);
    }
    Text(model_.countText, layout_.countText, {fonts_.small, colors_.secondary});
    Text(model_.pathText, layout_.pathText, {fonts_.small, colors_.secondary, kPathLine | DT_RIGHT});
  }

  // The text is centred in what the margins and the chevron leave, not in the whole chip: at 100 %
  // scaling a chip 100 wide loses 6, 6 and 12, and the text gets 76.
  void DrawDiskSpaceChip(const DiskSpaceHeaderControl& chip, RECT rect) const {
    FillRounded(dc_, rect, context_.Scale(kCornerRadius), colors_.chip);
    TakeLeft(rect, context_.Scale(6));
    TakeRight(rect, context_.Scale(6));
    DrawGlyph(dc_, Glyph::kChevronDown, TakeRight(rect, context_.Scale(12)), colors_.secondary);
    Text(chip.text, rect, {fonts_.body, chip.enabled ? colors_.primary : colors_.secondary, kLineCenter});
  }

  void DrawDiskSpaceButton(const DiskSpaceHeaderControl& button, const RECT& rect) const {
    const COLORREF color = Shown(ButtonColor(button.kind));
    // Fill and frame are both mixed from the page background and the button's colour, the frame
    // with more of the latter, so the button keeps its hue in either theme.
    FillRounded(dc_, rect, context_.Scale(kCornerRadius), BlendColor(colors_.background, color, 0.16));
    FrameRounded(dc_, rect, context_.Scale(kCornerRadius), BlendColor(colors_.background, color, 0.55));
    // Bright yellow or green cannot be read on a light page.
    const COLORREF text = context_.theme.UsesDarkChrome() ? color : BlendColor(color, colors_.primary, 0.55);
    Text(button.text, rect, {fonts_.body, text, kLineCenter});
  }

  // Empty blocks mean nothing to show for the balls too, whichever visual is chosen. While a scan
  // has yet to deliver something, the view stays plain, since an invitation to measure would be
  // out of place.
  void PaintView() const {
    if (model_.blocks.empty()) {
      FillSolid(dc_, layout_.view, Shown(kViewBackground));
      if (!model_.scanning) PaintInvitation();
    } else if (model_.visual == DiskSpaceVisual::kBlock) {
      PaintBlocks();
    } else {
      PaintBalls();
    }
    // Dotted, which shows on the view's dark ground in either theme, and on any ball.
    for (const RECT& ring : scene_.viewFocusRing) {
      NoteGdiDrawing(dc_, ring);
      // DrawFocusRect inverts pixels, so a second call on the same spot would erase the ring. It
      // works here because the view beneath has just been painted afresh.
      DrawFocusRect(dc_, &ring);
    }
    // Last, so that the callout lies over the balls or blocks and the focus ring.
    if (scene_.selection) PaintCallout(*scene_.selection);
  }

  void PaintInvitation() const {
    RECT rest = Inset(layout_.view, context_.Scale(12), 0);
    // The title stands on the middle line of the view and the hint begins a gap below it: in a
    // view 400 high, at 200 and 208. DT_VCENTER has to go, as it would compete with DT_BOTTOM.
    Text(FormatPlaceholders(L"Measure %1", {model_.targetText}), TakeTop(rest, Height(rest) / 2),
         {fonts_.smallTitle, Shown(kEmptyViewTitle), (kLineCenter & ~DT_VCENTER) | DT_BOTTOM});
    TakeTop(rest, context_.Scale(kTextGap));
    // The hint may wrap, so it cannot use the single-line styles of the other texts.
    Text(TranslateText(L"The scan keeps running if you switch tabs or hide the window."), rest,
         {fonts_.small, Shown(kEmptyViewHint), DT_NOPREFIX | DT_WORDBREAK | DT_CENTER});
  }

  void PaintBlocks() const {
    // The tick count becomes seconds with a fraction, so 1500 ms is passed as 1.5.
    std::vector<DiskBlockCell> cells =
        BuildBlockCells(model_.blocks, model_.blocksFilled, layout_.view, static_cast<double>(GetTickCount64()) / 1000);
    for (DiskBlockCell& cell : cells) cell.color = Shown(cell.color);
    DrawDiskBlocks(context_, layout_.view, Shown(kViewBackground), cells);
  }

  void PaintBalls() const {
    std::vector<DiskBallCircle> circles;
    for (const VisibleBall& ball : scene_.balls.VisibleBalls()) {
      // Ball centres are relative to the view's corner, while drawing uses the page's coordinates:
      // a centre at x 40 in a view that starts at 200 is drawn at 240.
      circles.push_back({static_cast<float>(layout_.view.left + ball.center.x),
                         static_cast<float>(layout_.view.top + ball.center.y), static_cast<float>(ball.radius),
                         Shown(ball.item->color), ball.selected});
    }
    DrawDiskBalls(context_, layout_.view, Shown(kViewBackground), circles);
  }

  void PaintCallout(const DiskSpaceSelection& selection) const {
    DrawDiskCallout(context_, {.rect = CalloutRect(selection, layout_.view, context_.dpi),
                               .label = selection.label,
                               .detail = selection.detail,
                               .sizeText = SizeText(selection.size),
                               .fill = colors_.calloutFill,
                               .border = colors_.calloutBorder,
                               .primaryText = colors_.primary,
                               .secondaryText = colors_.secondary});
  }

  void PaintFooter() const {
    RECT footer = layout_.footer;
    FillSolid(dc_, TakeTop(footer, 1), colors_.line);
    FillSolid(dc_, footer, colors_.background);
    // The model's progress runs from 0 to 1 and the meter takes percent, so 0.25 becomes 25. The
    // meter's animation belongs to the caller and keeps its state between paints; the scene holds
    // it by reference, which leaves it changeable even through a const scene.
    PaintLedBarMeter(context_, layout_.progressBar, scene_.progressMeter, model_.progress * 100,
                     {.lit = Shown(kLedLit), .unlit = Shown(kLedUnlit)});
    Text(model_.statusWord, layout_.statusWord, {fonts_.body, colors_.secondary});
    Text(model_.summary, layout_.summary, {fonts_.body, colors_.secondary, kLineRight});
  }

  void PaintSide() const {
    RECT side = layout_.side;
    FillSolid(dc_, TakeLeft(side, 1), colors_.line);
    FillSolid(dc_, side, colors_.background);
    if (!IsEmpty(layout_.capacityFigures)) PaintCapacity();

    const TextStyle heading{fonts_.smallTitle, colors_.primary};
    Text(TranslateText(L"File Type"), layout_.legendHeading, heading);
    // The type is the index into the style table, the byte totals and the layout's legend alike.
    for (std::size_t type = 0; type < kFileTypeCount; ++type) PaintLegendEntry(type, layout_.legend[type]);
    FillSolid(dc_, layout_.divider, colors_.line);
    Text(model_.largestHeading, layout_.largestHeading, heading);
    Text(TranslateText(L"Nothing measured yet."), layout_.nothingMeasured, {fonts_.body, colors_.secondary});
    // The layout decides how many rows fit. It may hold fewer than the model has items, but never
    // more, or the index would run past the model's list.
    for (std::size_t i = 0; i < layout_.largest.size(); ++i) {
      DrawLargestItemRow(model_.largest[i], layout_.largest[i]);
      // The negative inset widens the ring by 4 scaled pixels on the left and right, to keep it
      // off the text.
      if (HasFocus(DiskSpaceFocusArea::kLargest, i))
        DrawFocusRing(dc_, Inset(layout_.largest[i], -ScaleForDpi(4, context_.dpi), 0), context_.dpi);
    }
  }

  // No focus in the scene means no ring. The view's own ring is not asked for here; it comes ready
  // made in viewFocusRing.
  bool HasFocus(DiskSpaceFocusArea area, std::size_t index) const {
    return scene_.focus && scene_.focus->area == area && scene_.focus->index == index;
  }

  // Needs a total above zero, since the used share is divided by it. PaintSide calls this only
  // when the layout has given the figures a place.
  void PaintCapacity() const {
    const DiskCapacity& capacity = model_.capacity;
    LabelAndFigure(layout_.capacityTitle, model_.targetText, {fonts_.smallTitle, colors_.primary},
                   SizeText(capacity.totalBytes), colors_.secondary);

    RECT bar = layout_.capacityBar;
    const double used_share = static_cast<double>(capacity.UsedBytes()) / static_cast<double>(capacity.totalBytes);
    // The used part is cut off the bar and the track fills the rest, so the two meet without a
    // gap: with 750 of 1000 used, a bar of 200 pixels splits into 150 and 50. Fractions of a pixel
    // go to the track.
    FillSolid(dc_, TakeLeft(bar, static_cast<int>(Width(bar) * used_share)), Shown(kCapacityUsed));
    FillSolid(dc_, bar, colors_.capacityTrack);

    const std::wstring used = FormatPlaceholders(L"%1 used", {SizeText(capacity.UsedBytes())});
    const std::wstring free = FormatPlaceholders(L"%1 free", {SizeText(capacity.freeBytes)});
    // Both texts share one rectangle, one from the left and one from the right. The font is chosen
    // for the two together with a space between them, so that they get the same size and do not
    // run into each other.
    const HFONT font = SelectFittingFont(fonts_, used + L"  " + free, Width(layout_.capacityFigures));
    Text(used, layout_.capacityFigures, {font, colors_.secondary});
    Text(free, layout_.capacityFigures, {font, colors_.secondary, kLineRight});
  }

  void PaintLegendEntry(std::size_t type, RECT rect) const {
    // Text would skip an empty rectangle by itself, but the dot is not drawn through it.
    if (IsEmpty(rect)) return;
    const std::uint64_t bytes = model_.bytesByType[type];
    // A blend of 0 leaves the colour as it is, so one call serves present and absent types.
    const auto faded = [&](COLORREF color) {
      return BlendColor(color, colors_.background, bytes > 0 ? 0 : kAbsentFade);
    };
    const int dot = context_.Scale(kLegendDot);
    // Half the dot's size as the corner radius makes it a circle.
    FillRounded(dc_, CenteredIn(TakeLeft(rect, dot), dot, dot), dot / 2, faded(Shown(kFileTypeClassTable[type].color)));
    TakeLeft(rect, context_.Scale(kTextGap));
    LabelAndFigure(rect, TranslateText(kFileTypeClassTable[type].label), {fonts_.body, faded(colors_.primary)},
                   SizeText(bytes), faded(colors_.secondary));
  }

  // The name and size take one line of the body font, and the path gets what is left below.
  // Without DT_VCENTER the path sits directly under the name.
  void DrawLargestItemRow(const DiskSpaceViewItem& item, RECT rect) const {
    LabelAndFigure(TakeTop(rect, fonts_.bodyMetrics.height), item.label, {fonts_.body, colors_.primary},
                   SizeText(item.size), colors_.secondary);
    Text(item.path, rect, {fonts_.small, colors_.secondary, kPathLine & ~DT_VCENTER});
  }

  // These two references must stay first, because the members below are initialised from them in
  // order of declaration.
  const PaintContext& context_;
  const DiskSpaceScene& scene_;
  const HDC dc_ = context_.dc;
  const UiFonts& fonts_ = context_.fonts;
  const DiskSpaceModel& model_ = scene_.model;
  const DiskSpaceLayout& layout_ = scene_.layout;
  const Colors colors_{context_.theme};
};

}  // namespace

void PaintDiskSpacePage(const PaintContext& context, const DiskSpaceScene& scene) { Painter(context, scene).Paint(); }

}  // namespace zorv::host
