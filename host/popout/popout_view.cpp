/*
 * Keeps the popout in off-screen layers and puts each frame together from them. Arrange must run
 * before PaintPopout, as it makes the pen, the layout and the frame that painting uses. The
 * readings layer is repainted over the backdrop only when it is out of date; each paint copies it
 * to the window and then draws the LED bars and the fading highlights on top. Those moving parts
 * never enter the readings layer, so a frame does not show traces of the one before.
 */
#include "host/popout/popout_view.h"

#include <algorithm>
#include <cmath>

#include "host/popout/popout_tiles.h"
#include "host/render/rect.h"
#include "host/settings/ui_keys.h"

namespace zorv::host {
namespace {

// However few are shown, so that a process that comes into view is known to have climbed only a little.
constexpr int kRankedProcesses = 10;

void Copy(HDC to, HDC from, const RECT& rect) {
  BitBlt(to, rect.left, rect.top, Width(rect), Height(rect), from, rect.left, rect.top, SRCCOPY);
}

void Blend(HDC to, HDC from, const RECT& rect, double opacity) {
  // One opacity holds for the whole rectangle, and the source's own alpha is not used. It must lie
  // between 0 and 1 to fit the byte: 0.5 becomes 128.
  GdiAlphaBlend(to, rect.left, rect.top, Width(rect), Height(rect), from, rect.left, rect.top, Width(rect),
                Height(rect), {AC_SRC_OVER, 0, static_cast<BYTE>(std::lround(opacity * 255)), 0});
}

}  // namespace

const PopoutLayout& PopoutView::Arrange(const PopoutSkin& skin, const RECT& client, int dpi) {
  if (!pen_ || !pen_->IsFor(skin, dpi, CurrentTheme())) {
    // The frame is built from the pen, so it goes before the pen is replaced. Its absence also
    // forces the new layout below.
    frame_.reset();
    pen_.emplace(skin, dpi, CurrentTheme());
  }
  const core::SharedSnapshot& snapshot = snapshots_.DisplaySnapshot();
  // Zero until the first snapshot, whose real count then causes a new layout.
  const int processor_count = snapshot ? static_cast<int>(snapshot->logicalProcessors.size()) : 0;
  if (!frame_ || layout_.client != client || processor_count != processor_count_) {
    processor_count_ = processor_count;
    layout_ = LayOutPopout(client, skin, dpi, pen_->Fonts().PopoutCaptionSize(), processor_count);
    frame_.emplace(*pen_, layout_);
    // An empty optional differs from both true and false, so the next PaintReadings is sure to
    // repaint the backdrop.
    backdrop_has_process_tile_.reset();
    ForgetReadings();
  }
  return layout_;
}

void PopoutView::PaintPopout(const PaintContext& context) {
  const int width = Width(layout_.client), height = Height(layout_.client);
  for (DibSurface* layer : {&backdrop_, &readings_, &highlighted_rows_}) {
    // Without all three layers nothing is painted, and the next paint asks for them again.
    if (!layer->Ensure(width, height)) return;
  }
  if (!readings_current_) {
    RebuildModel();
    PaintReadings(context);
    readings_current_ = true;
  }
  Copy(context.dc, readings_.Dc(), layout_.client);
  PaintMotion(context);
}

void PopoutView::ForgetSkin() {
  // The frame goes before the pen it was built from. Both stay empty until Arrange runs again, so
  // no paint may come in between.
  frame_.reset();
  pen_.reset();
  pictures_ = {};
  for (DibSurface* layer : {&backdrop_, &readings_, &highlighted_rows_}) layer->Release();
}

int PopoutView::ShownProcesses() const {
  // The model can hold more processes than there are rows, because RebuildModel ranks at least
  // kRankedProcesses.
  return std::min(static_cast<int>(model_.processes.size()), layout_.rowsThatFit);
}

void PopoutView::RebuildModel() {
  const core::SharedSnapshot& snapshot = snapshots_.DisplaySnapshot();
  model_ = BuildPopoutModel(snapshot.get(), history_.PopoutDevices(), history_.Graphs(),
                            pen_->Skin().meterStyle == SkinMeterStyle::kGraph);
  // The process list is then empty, so neither the heading nor any row is painted.
  if (!snapshot) return;
  model_.processes = LiveTopProcesses(*snapshot, history_.AttributableProcesses(), history_.SelfExclusion(),
                                      settings_->ReadUiFlag(ui::kShowExitedProcesses),
                                      std::max(layout_.rowsThatFit, kRankedProcesses));
  // True once for each new sequence. A rebuild for the same snapshot, as after a resize, leaves
  // the flashes as they are.
  if (std::exchange(flashed_sequence_, snapshot->sequence) != snapshot->sequence) {
    flashes_.Update(model_.processes, GetTickCount64());
  }
}

void PopoutView::PaintReadings(const PaintContext& like) {
  const auto on = [&](const DibSurface& layer) { return PaintContext{layer.Dc(), like.dpi, like.theme}; };
  const bool has_processes = ShownProcesses() > 0;
  // The backdrop depends on whether there is a process tile, so it is repainted when the tile
  // comes or goes, or after Arrange has reset the flag.
  if (std::exchange(backdrop_has_process_tile_, has_processes) != has_processes) {
    frame_->PaintBackdrop(on(backdrop_), pictures_, has_processes);
  }

  const PaintContext context = on(readings_);
  Copy(context.dc, backdrop_.Dc(), layout_.client);
  {
    // The clip to the frame's shape holds for this block only; the border is painted after it has
    // been lifted.
    const ScopedDcState state(context.dc);
    SelectClipRgn(context.dc, frame_->Shape());
    PopoutTiles tiles(context, *pen_, layout_);
    for (const PopoutMeterPlace& meter : layout_.meters) tiles.PaintMeter(meter, model_);
    tiles.PaintProcessorGrid(model_.processorLoads);
    tiles.PaintAuxiliaryRow(model_.auxiliaryRow);
    if (has_processes) {
      tiles.PaintProcessHeading(ShownProcesses());
      PaintProcessRows(context, on(highlighted_rows_));
    }
  }
  frame_->PaintBorder(context);
}

// A highlight only ever fades until the next snapshot, so a row that has none now will need none.
void PopoutView::PaintProcessRows(const PaintContext& context, const PaintContext& highlighted) {
  const std::uint64_t now = GetTickCount64();
  PopoutTiles plain_tiles(context, *pen_, layout_), highlighted_tiles(highlighted, *pen_, layout_);
  for (int i = 0; i < ShownProcesses(); ++i) {
    const ProcessAttributionRow& row = model_.processes[i];
    const core::ProcessSnapshot* process = snapshots_.FindProcessRow(row.key);
    // A process that can no longer be found is painted without an icon.
    const HICON icon = process ? icons_.ProcessIconFor(*process) : nullptr;
    if (HighlightOf(row, now) > 0) {
      const ScopedDcState state(highlighted.dc, layout_.ProcessRow(i));
      // Copied before the plain row is painted below, while these pixels hold only the background;
      // otherwise the text would already be in the copy.
      Copy(highlighted.dc, context.dc, layout_.ProcessRow(i));
      highlighted_tiles.PaintRowHighlight(i, row.exited);
      highlighted_tiles.PaintProcessRow(i, row, icon);
    }
    plain_tiles.PaintProcessRow(i, row, icon);
  }
}

void PopoutView::PaintMotion(const PaintContext& context) {
  const ScopedDcState state(context.dc);
  // RGN_AND narrows the clip that the window's context already has instead of replacing it.
  ExtSelectClipRgn(context.dc, frame_->InsideBorder(), RGN_AND);
  PopoutTiles tiles(context, *pen_, layout_);
  for (const PopoutMeterPlace& meter : layout_.meters) {
    // Animations are kept by channel and not by place, so a bar keeps its own when the layout
    // changes.
    tiles.PaintLedBar(meter, model_.Meter(meter.kind).percent, animations_[static_cast<std::size_t>(meter.kind)]);
  }

  const std::uint64_t now = GetTickCount64();
  for (int i = 0; i < ShownProcesses(); ++i) {
    const double highlight = HighlightOf(model_.processes[i], now);
    // A row whose highlight has run out needs nothing more: the plain row is already there from
    // the readings layer.
    if (highlight <= 0) continue;
    Blend(context.dc, highlighted_rows_.Dc(), layout_.ProcessRow(i), highlight);
    context.AddDirtyRect(layout_.ProcessRow(i));
  }
}

double PopoutView::HighlightOf(const ProcessAttributionRow& process, std::uint64_t now_ms) const {
  if (!process.exited) return flashes_.Intensity(process.key, now_ms);
  // An exited process without a known exit time counts as having exited just now. When no fade is
  // returned, the highlight is zero.
  return RecentChangeFade(snapshots_.ExitTick(process.key).value_or(now_ms), now_ms).value_or(0);
}

}  // namespace zorv::host
