#include "host/popout/popout_layout.h"

#include <algorithm>

#include "host/popout/skin_shape.h"
#include "host/render/rect.h"

namespace zorv::host {
namespace {

// DIPs.
constexpr int kHeaderBand = 39;
constexpr int kButtonSize = 22;
constexpr int kTileMargin = 8;
constexpr int kProcessHeading = 32;
constexpr int kProcessRowHeight = 20;
constexpr int kAuxiliaryHeight = 48;
constexpr int kResizeBand = 6;

constexpr int kMostRowsBesideColumns = 10;

int DivideRoundingUp(int count, int by) { return (count + by - 1) / by; }

class LayoutBuilder {
 public:
  LayoutBuilder(const RECT& client, const SkinStyle& skin, int dpi)
      : skin_(skin), pad_(ScaleSkinLength(skin.padding, dpi)), gap_(ScaleSkinLength(skin.sectionSpacing, dpi)) {
    layout_.dpi = dpi;
    layout_.client = client;
    layout_.content = SkinContentRect(client, skin, dpi);
    layout_.inner = SkinClientRect(client, skin, dpi);
    rest_ = Inset(layout_.inner, pad_, pad_);
    rest_.top = layout_.inner.top + S(kHeaderBand);
  }

  void AddHeader() {
    const auto [left, top, right, bottom] = layout_.inner;
    layout_.header = {left, top, right, top + S(38)};
    layout_.badge = {left + pad_, top + S(9), left + pad_ + S(24), top + S(31)};
    layout_.closeButton = {right - S(7) - S(kButtonSize), top + S(7), right - S(7), top + S(29)};
    layout_.menuButton = Offset(layout_.closeButton, -S(3) - S(kButtonSize), 0);
    const LONG title_left = layout_.badge.right + S(8);
    layout_.title = {title_left, top + S(8), std::max(title_left, layout_.menuButton.left - S(4)), top + S(33)};
  }

  void AddMeters(SIZE caption) {
    const std::vector<SkinChannelKind> kinds = ShownMeters(skin_);
    const int count = static_cast<int>(kinds.size());
    const bool as_rows = skin_.meterStyle == SkinMeterStyle::kRows;
    const int margin = as_rows ? S(kTileMargin) : 0;
    const int usable = Width(rest_) - 2 * margin;
    const SIZE gap = as_rows ? SIZE{S(10), std::max(1, S(1))} : SIZE{S(6), gap_};

    int columns = 2;
    if (skin_.meterStyle == SkinMeterStyle::kVertical) columns = count;
    if (as_rows && usable < gap.cx + 2 * (S(6) + caption.cx + S(40))) columns = 1;
    const int width = (usable - gap.cx * (columns - 1)) / columns;
    const int height = as_rows ? caption.cy : TileHeight();
    const SIZE pitch{width + gap.cx, height + gap.cy};

    layout_.columns = columns;
    layout_.meterPitch = pitch;
    layout_.meterArea = TakeSection(DivideRoundingUp(count, columns) * pitch.cy - gap.cy + 2 * margin);
    const RECT area = Inset(layout_.meterArea, margin, margin);
    for (int i = 0; i < count; ++i) {
      layout_.meters.push_back(
          {kinds[i], RectAt(area.left + i % columns * pitch.cx, area.top + i / columns * pitch.cy, width, height)});
    }
  }

  void AddProcessorGrid(int count) {
    const int cell = S(4), gap = S(2), pitch = cell + gap, margin = S(5);
    const int per_row = std::max(1, (std::max(cell, Width(rest_) - 2 * S(kTileMargin)) + gap) / pitch);
    const int height = DivideRoundingUp(count, per_row) * pitch - gap + 2 * margin;
    if (count == 0 || height > Height(rest_)) return;

    const RECT tile = layout_.processorTile = TakeSection(height);
    for (int i = 0; i < count; ++i) {
      const int row = i / per_row, in_row = std::min(per_row, count - row * per_row);
      const int left = tile.left + (Width(tile) - (in_row * pitch - gap)) / 2;
      layout_.processorCells.push_back(RectAt(left + i % per_row * pitch, tile.top + margin + row * pitch, cell, cell));
    }
  }

  void AddAuxiliaryRow() {
    // In a window too low for it, it would lie over the meters.
    if (!skin_.auxiliary || Height(rest_) < S(kAuxiliaryHeight)) return;
    constexpr int kCount = std::size(kAuxiliaryCells);
    const RECT row = TakeBottom(rest_, S(kAuxiliaryHeight));
    rest_.bottom -= gap_;
    const int gap = S(4), width = (Width(row) - (kCount - 1) * gap) / kCount;
    for (int i = 0; i < kCount; ++i) {
      layout_.auxiliaryCells.push_back(RectAt(row.left + i * (width + gap), row.top, width, Height(row)));
    }
  }

  void AddProcessTile() {
    int rows = std::max(0, (Height(rest_) - S(kProcessHeading)) / S(kProcessRowHeight));
    if (skin_.meterStyle == SkinMeterStyle::kVertical) rows = std::min(rows, kMostRowsBesideColumns);
    layout_.rowsThatFit = rows;
    if (rows > 0) layout_.processTile = rest_;
  }

  PopoutLayout Take() { return std::move(layout_); }

 private:
  int S(int dips) const { return ScaleForDpi(dips, layout_.dpi); }

  int TileHeight() const {
    switch (skin_.meterStyle) {
      case SkinMeterStyle::kGauge:
        return S(88);
      case SkinMeterStyle::kGraph:
        return S(static_cast<int>(skin_.graphHeight + 32));
      case SkinMeterStyle::kVertical:
        return S(108);
      default:
        return S(62);
    }
  }

  // At its full height, even where the window cuts it off.
  RECT TakeSection(int height) {
    const RECT section{rest_.left, rest_.top, rest_.right, rest_.top + height};
    rest_.top = section.bottom + gap_;
    return section;
  }

  const SkinStyle& skin_;
  const int pad_, gap_;
  PopoutLayout layout_;
  RECT rest_{};
};

// A click between two meters counts for the one before it. The power meter has no device of its own to open.
PopoutTarget MeterTargetAt(const PopoutLayout& layout, POINT point) {
  const RECT& first = layout.meters.front().cell;
  const int count = static_cast<int>(layout.meters.size());
  const int column =
      std::clamp<int>((point.x - first.left) / std::max(1L, layout.meterPitch.cx), 0, layout.columns - 1);
  const int row = std::clamp<int>((point.y - first.top) / std::max(1L, layout.meterPitch.cy), 0,
                                  DivideRoundingUp(count, layout.columns) - 1);
  const int index = row * layout.columns + column;
  if (index >= count || layout.meters[index].kind == SkinChannelKind::kPower) return {};
  return {DeviceKindOf(layout.meters[index].kind)};
}

PopoutTarget AuxiliaryTargetAt(const PopoutLayout& layout, POINT point) {
  constexpr int kCount = std::size(kAuxiliaryCells);
  const int cell = (point.x - layout.meterArea.left) * kCount / std::max(1, Width(layout.meterArea));
  // The last cell has the alert's colour, but shows the temperature.
  return {DeviceKindOf(kAuxiliaryCells[std::clamp(cell, 0, kCount - 1)]).value_or(core::DeviceKind::kThermal)};
}

}  // namespace

std::vector<SkinChannelKind> ShownMeters(const SkinStyle& skin) {
  using enum SkinChannelKind;
  return skin.quadrants.empty() ? std::vector{kCpu, kGpu, kDisk, kNetwork} : skin.quadrants;
}

std::optional<core::DeviceKind> DeviceKindOf(SkinChannelKind channel) {
  using enum core::DeviceKind;
  constexpr std::optional<core::DeviceKind> kKinds[kSkinChannelCount] = {kCpu,     kMemory,  kGpu,    kThermal,
                                                                         kStorage, kNetwork, kEnergy, std::nullopt};
  return kKinds[static_cast<std::size_t>(channel)];
}

RECT PopoutLayout::ProcessRow(int row) const {
  const int height = ScaleForDpi(kProcessRowHeight, dpi), margin = ScaleForDpi(kTileMargin, dpi);
  const int top = processTile.top + ScaleForDpi(kProcessHeading, dpi) + row * height;
  return {processTile.left + margin, top, processTile.right - margin, top + height};
}

PopoutLayout LayOutPopout(const RECT& client, const SkinStyle& skin, int dpi, SIZE caption, int processor_count) {
  LayoutBuilder builder(client, skin, dpi);
  builder.AddHeader();
  builder.AddMeters(caption);
  builder.AddProcessorGrid(processor_count);
  builder.AddAuxiliaryRow();
  builder.AddProcessTile();
  return builder.Take();
}

int PopoutHitArea(const PopoutLayout& layout, bool resizable, POINT point) {
  if (resizable) {
    constexpr int kEdges[3][3] = {
        {HTTOPLEFT, HTTOP, HTTOPRIGHT}, {HTLEFT, HTNOWHERE, HTRIGHT}, {HTBOTTOMLEFT, HTBOTTOM, HTBOTTOMRIGHT}};
    const int band = ScaleForDpi(kResizeBand, layout.dpi);
    const RECT middle = Inset(layout.client, band, band);
    const auto third = [](LONG at, LONG from, LONG to) { return at < from ? 0 : at < to ? 1 : 2; };
    const int edge = kEdges[third(point.y, middle.top, middle.bottom)][third(point.x, middle.left, middle.right)];
    if (edge != HTNOWHERE) return edge;
  }
  if (Contains(layout.menuButton, point) || Contains(layout.closeButton, point)) return HTCLIENT;
  return point.y < layout.meterArea.top ? HTCAPTION : HTCLIENT;
}

PopoutTarget PopoutTargetAt(const PopoutLayout& layout, int process_count, POINT point) {
  if (Contains(layout.meterArea, point)) return MeterTargetAt(layout, point);
  if (Contains(layout.processorTile, point)) return {core::DeviceKind::kCpu};
  if (!layout.auxiliaryCells.empty() && point.y >= layout.auxiliaryCells.front().top) {
    return AuxiliaryTargetAt(layout, point);
  }
  const RECT& tile = layout.processTile;
  if (!Contains({tile.left, tile.top, tile.right, layout.client.bottom}, point)) return {};

  const RECT first = layout.ProcessRow(0);
  const int row = (point.y - first.top) / Height(first);
  if (point.y < first.top || row >= std::min(process_count, layout.rowsThatFit)) return {.processesPage = true};
  return {.processRow = row};
}

}  // namespace zorv::host
