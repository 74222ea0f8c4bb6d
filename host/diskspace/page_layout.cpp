/*
 * Divides the page into rectangles by cutting strips off the edges of what is still free. Header
 * and footer take the full width, the side panel takes the right of what remains, and the view
 * gets the rest. Header, footer and side are then cut up in turn, so the order of the cuts decides
 * what gets the space when it is short. Header texts and side panel lines that do not fit keep an
 * empty rectangle.
 */
#include "host/diskspace/page_layout.h"

#include <algorithm>

#include "host/render/dpi.h"
#include "host/render/gdi.h"
#include "host/render/rect.h"
#include "host/render/ui_fonts.h"

namespace zorv::host {
namespace {

// These sizes and those below are unscaled; Scale brings them to the page's dpi.
constexpr int kMargin = 12;
constexpr int kHeaderHeight = 36, kControlInset = 7;
constexpr int kChipPadding = 30, kChipGap = 10, kSmallestChip = 56;
constexpr int kButtonWidth = 56, kButtonPadding = 14, kButtonGap = 8;
constexpr int kHeaderTextGap = 16, kShortestPath = 60;

constexpr int kFooterHeight = 30, kBarHeight = 16, kFooterTextsWidth = 312;

constexpr int kSideWidth = 300, kSideMargin = 16, kSideFoot = 8;
constexpr int kTitleHeight = 22, kLineHeight = 16, kPathHeight = 14, kRowGap = 4, kCapacityBarHeight = 8;

constexpr int kCalloutWidth = 240, kCalloutHeight = 42, kCalloutHeightWithDetail = 56, kCalloutMargin = 6;
constexpr POINT kCalloutOffset = {14, -12};

// The layout must have its dpi set beforehand, since the fonts are made from it on construction.
class Arranger {
 public:
  Arranger(const DiskSpaceModel& model, DiskSpaceLayout& layout) : model_(model), layout_(layout) {}

  void Arrange() {
    RECT rest = layout_.bounds;
    // The extra pixel is for the line under the header and is not scaled.
    layout_.header = TakeTop(rest, Scale(kHeaderHeight) + 1);
    layout_.footer = TakeBottom(rest, Scale(kFooterHeight));
    // At 96 dpi a width of 1200 gives the side 300, and one of 600 gives it 200.
    layout_.side = TakeRight(rest, std::min(Width(rest) / 3, Scale(kSideWidth)));
    layout_.view = rest;
    ArrangeHeader();
    ArrangeFooter();
    ArrangeSide();
  }

 private:
  int Scale(int dips) const { return ScaleForDpi(dips, layout_.dpi); }
  int TextWidth(const std::wstring& text) const { return MeasureText(fonts_.body, text).cx; }

  // The buttons come first. What is left goes to the chips, of which the target's gives way, and then to the texts.
  void ArrangeHeader() {
    RECT row = Inset(layout_.header, Scale(kMargin), Scale(kControlInset));
    --row.bottom;  // the line
    const auto& controls = model_.controls;
    layout_.controls.resize(controls.size());
    std::size_t chips = controls.size();
    // Relies on the chips standing before the buttons in the model. Walking back from the end puts
    // the last button at the right edge and stops with the number of chips.
    for (; chips > 0 && !controls[chips - 1].IsChip(); --chips) {
      const int width = std::max(Scale(kButtonWidth), TextWidth(controls[chips - 1].text) + Scale(kButtonPadding));
      layout_.controls[chips - 1] = TakeRight(row, width);
      TakeRight(row, Scale(kButtonGap));
    }

    std::vector<int> widths;
    // One gap is added because the loop also subtracts one after the last chip. Below 0 means a
    // shortage: a row of 400 with chips of 200, 120 and 110 and gaps of 10 gives -50, and the
    // first chip shrinks to 150.
    int spare = Width(row) + Scale(kChipGap);
    for (std::size_t i = 0; i < chips; ++i) {
      widths.push_back(TextWidth(controls[i].text) + Scale(kChipPadding));
      spare -= widths.back() + Scale(kChipGap);
    }
    for (std::size_t i = 0; i < chips; ++i) {
      // A later chip gives way only for what is still missing once the earlier ones are at the
      // smallest size. The inner max keeps the upper limit from falling below 0, which std::clamp
      // requires.
      const int given_up = std::clamp(-spare, 0, std::max(widths[i] - Scale(kSmallestChip), 0));
      spare += given_up;
      layout_.controls[i] = TakeLeft(row, widths[i] - given_up);
      TakeLeft(row, Scale(i + 1 < chips ? kChipGap : kHeaderTextGap));
    }

    const int count_width = MeasureText(fonts_.small, model_.countText).cx;
    if (count_width <= Width(row)) layout_.countText = TakeLeft(row, count_width + Scale(kHeaderTextGap));
    TakeRight(row, Scale(kChipGap));
    if (Width(row) >= Scale(kShortestPath)) layout_.pathText = row;
  }

  void ArrangeFooter() {
    RECT row = Inset(layout_.footer, Scale(kMargin), 0);
    RECT texts = TakeRight(row, Scale(kFooterTextsWidth));
    layout_.progressBar = CenteredIn(row, Width(row), Scale(kBarHeight));
    TakeLeft(texts, Scale(kMargin));
    layout_.statusWord = TakeLeft(texts, TextWidth(model_.statusWord) + Scale(kButtonGap));
    layout_.summary = texts;
  }

  void ArrangeSide() {
    RECT rest = Inset(layout_.side, Scale(kSideMargin), 0);
    TakeTop(rest, Scale(kSideMargin));
    TakeBottom(rest, Scale(kSideFoot));
    // Once a line does not fit whole, it and all that follow are left out.
    const auto take = [&](int height, int gap_dips) {
      // A strip that comes out short has used up the rest, so the later ones come out short too.
      const RECT line = TakeTop(rest, height);
      TakeTop(rest, Scale(gap_dips));
      return Height(line) == height ? line : RECT{};
    };
    const int title = std::max(fonts_.smallTitleMetrics.height, Scale(kTitleHeight));
    const int line = std::max(fonts_.bodyMetrics.height, Scale(kLineHeight));

    if (model_.capacity.totalBytes > 0) {
      layout_.capacityTitle = take(title, kRowGap);
      layout_.capacityBar = take(Scale(kCapacityBarHeight), kRowGap);
      layout_.capacityFigures = take(line, 10);
    }
    layout_.legendHeading = take(title, 6);
    for (RECT& entry : layout_.legend) entry = take(line, kRowGap);
    take(0, 8);
    // The negative inset carries the line across the margins to both edges of the side panel.
    layout_.divider = Inset(take(1, 11), -Scale(kSideMargin), 0);
    layout_.largestHeading = take(title, 6);
    if (model_.largest.empty()) layout_.nothingMeasured = take(line, 0);
    for (const DiskSpaceViewItem& item : model_.largest) {
      const RECT row = take(line + (item.path.empty() ? 0 : Scale(kPathHeight)) + Scale(kRowGap), 0);
      // Since nothing fits after the first miss, a row here has the same index as its item in the
      // model.
      if (!IsEmpty(row)) layout_.largest.push_back(row);
    }
  }

  const DiskSpaceModel& model_;
  DiskSpaceLayout& layout_;
  const UiFonts& fonts_ = CreateUiFonts(layout_.dpi);
};

}  // namespace

DiskSpaceLayout LayOutDiskSpacePage(const DiskSpaceModel& model, const RECT& bounds, int dpi) {
  DiskSpaceLayout layout{.bounds = bounds, .dpi = dpi};
  Arranger(model, layout).Arrange();
  return layout;
}

RECT CalloutRect(const DiskSpaceSelection& selection, const RECT& view, int dpi) {
  const auto scale = [dpi](int dips) { return ScaleForDpi(dips, dpi); };
  const int width = scale(kCalloutWidth);
  const int height = scale(selection.detail.empty() ? kCalloutHeight : kCalloutHeightWithDetail);
  const RECT room = Inset(view, scale(kCalloutMargin), scale(kCalloutMargin));
  const LONG left = selection.point.x + scale(kCalloutOffset.x);
  const LONG top = selection.point.y + scale(kCalloutOffset.y) - height / 2;
  // The right and bottom limits are applied last and win when the view is too small for the
  // callout, a case std::clamp does not allow. With room up to 694 at 96 dpi, a point at x 500
  // asks for 514 and gets 454.
  return RectAt(std::min(std::max(left, room.left), room.right - width),
                std::min(std::max(top, room.top), room.bottom - height), width, height);
}

}  // namespace zorv::host
