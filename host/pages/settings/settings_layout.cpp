#include "host/pages/settings/settings_layout.h"

#include <algorithm>
#include <numeric>

#include "host/render/dpi.h"
#include "host/render/gdi.h"
#include "host/render/rect.h"
#include "host/render/ui_fonts.h"

namespace zorv::host {
namespace {

constexpr int kSideMargin = 18;
constexpr int kEndMargin = 12;
constexpr int kTwoColumnWidth = 660;
constexpr int kCardGap = 16;
constexpr int kTitleHeight = 22;
constexpr int kTitleGap = 6;
constexpr int kCardPadding = 14;
constexpr int kCardTopPadding = 12;
constexpr int kRowHeight = 24;
constexpr int kListOverhang = 3;  // a closed list is a little higher than its row
constexpr int kRowGap = 8;
constexpr int kExplanationGap = 4;
constexpr int kLabelGap = 10;
constexpr int kNarrowestControl = 60;
constexpr int kWidestControl = 200;
constexpr int kValueWidth = 38;

bool HasLabelBeside(const SettingRow& row) {
  return row.kind != SettingKind::kToggle && row.kind != SettingKind::kAbout;
}

SettingCardLayout LayoutCard(const SettingSection& section, POINT corner, int width, int dpi) {
  const auto scale = [dpi](int dips) { return ScaleForDpi(dips, dpi); };
  const HFONT font = CreateUiFonts(dpi).body;
  int label_width = 0;
  for (const SettingRow& row : section.rows) {
    if (HasLabelBeside(row)) label_width = std::max<int>(label_width, MeasureTranslatedText(font, row.label).cx);
  }

  SettingCardLayout layout = {.title = RectAt(corner.x, corner.y, width, scale(kTitleHeight))};
  const int card_top = layout.title.bottom + scale(kTitleGap);
  const int left = corner.x + scale(kCardPadding);
  const int inner_width = std::max(1, width - 2 * scale(kCardPadding));
  const int control_width =
      std::clamp(inner_width - label_width - scale(kLabelGap), scale(kNarrowestControl), scale(kWidestControl));
  int y = card_top + scale(kCardTopPadding);
  for (const SettingRow& row : section.rows) {
    if (!layout.rows.empty()) y += scale(kRowGap);
    SettingRowLayout& place = layout.rows.emplace_back();
    RECT line = RectAt(left, y, inner_width, scale(kRowHeight));
    y = line.bottom;
    if (row.kind == SettingKind::kToggle) {
      place.control = line;
    } else if (row.kind == SettingKind::kAbout) {
      place.label = line;
    } else {
      place.label = RectAt(left, line.top, label_width, Height(line));
      place.control = RectAt(place.label.right + scale(kLabelGap), line.top, control_width, Height(line));
      if (row.kind == SettingKind::kChoice) place.control = Offset(place.control, 0, -scale(kListOverhang));
      if (row.kind == SettingKind::kSlider) {
        place.value = TakeRight(place.control, scale(kValueWidth));
        TakeRight(place.control, scale(kRowGap));
      }
    }
    if (row.explanation) {
      const int height = MeasureTranslatedText(font, row.explanation, inner_width, DT_WORDBREAK | DT_NOPREFIX).cy;
      place.explanation = RectAt(left, y + scale(kExplanationGap), inner_width, height);
      y = place.explanation.bottom;
    }
  }
  layout.card = {corner.x, card_top, corner.x + width, y + scale(kCardPadding)};
  return layout;
}

// How many cards go to the left.
std::size_t EvenSplit(std::span<const int> heights) {
  const int total = std::reduce(heights.begin(), heights.end());
  std::size_t best = 1;
  for (int left = 0, count = 1, tallest = total; count < std::ssize(heights); ++count) {
    left += heights[count - 1];
    if (std::max(left, total - left) >= tallest) continue;
    tallest = std::max(left, total - left);
    best = count;
  }
  return best;
}

}  // namespace

SettingsLayout LayoutSettingsPage(std::span<const SettingSection> sections, int width, int dpi) {
  const int side = ScaleForDpi(kSideMargin, dpi), end = ScaleForDpi(kEndMargin, dpi), gap = ScaleForDpi(kCardGap, dpi);
  const int available = width - 2 * side;
  const bool two_columns = available >= ScaleForDpi(kTwoColumnWidth, dpi) && sections.size() > 1;
  const int column_width = two_columns ? (available - gap) / 2 : available;

  std::vector<int> heights;
  for (const SettingSection& section : sections)
    heights.push_back(LayoutCard(section, {}, column_width, dpi).card.bottom + gap);
  const std::size_t split = two_columns ? EvenSplit(heights) : sections.size();

  SettingsLayout layout;
  POINT corner = {side, end};
  for (std::size_t i = 0; i < sections.size(); ++i) {
    if (i == split) corner = {side + column_width + gap, end};
    layout.cards.push_back(LayoutCard(sections[i], corner, column_width, dpi));
    layout.height = std::max<int>(layout.height, layout.cards.back().card.bottom + end);
    corner.y += heights[i];
  }
  return layout;
}

}  // namespace zorv::host
