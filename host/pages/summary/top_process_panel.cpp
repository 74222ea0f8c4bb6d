#include "host/pages/summary/top_process_panel.h"

#include <algorithm>

#include "host/render/dpi.h"
#include "host/render/gdi.h"
#include "host/render/rect.h"
#include "host/render/translation.h"
#include "host/render/value_format.h"
#include "host/shell/snapshot_feed.h"

namespace zorv::host {
namespace {

constexpr int kIconDips = 14;
constexpr int kHeaderGapDips = 6;
constexpr double kFullFlash = 0.46;
constexpr UINT kFigure = kLineRight & ~DT_END_ELLIPSIS;

struct RowTint {
  COLORREF color = 0;
  double amount = 0;
};

RowTint TintOf(const SummaryScene& scene, const ProcessAttributionRow& row) {
  const TopProcessList& list = scene.state.processes;
  if (!row.exited) {
    const double flash = scene.context.IsOnScreen() ? list.FlashIntensity(row.key, scene.nowMs) : 0;
    return {RGB(87, 255, 115), kFullFlash * flash};
  }
  std::optional<double> fade = list.DepartureFade(row.key, scene.nowMs);
  if (!fade) fade = RecentChangeFade(scene.exitTickOf(row.key).value_or(scene.nowMs), scene.nowMs);
  return {RGB(255, 87, 95), 0.3 * fade.value_or(0)};
}

void DrawRowHighlight(const SummaryScene& scene, const RECT& rect, const RowTint& tint) {
  if (tint.amount <= 0) return;
  const PaintContext& context = scene.context;
  const RECT highlight = Inset(rect, -scene.Scale(3), scene.Scale(1));
  FillRounded(context.dc, highlight, scene.Scale(3),
              BlendColor(scene.palette.tile, context.theme.ApplyDisplayMode(tint.color), tint.amount));
  context.AddDirtyRect(highlight);
}

void PaintHeader(const SummaryScene& scene, const TopListHeader& look) {
  const PaintContext& context = scene.context;
  const RECT header = scene.layout.ProcessHeader();
  if (!context.NeedsPaint(header)) return;
  TopListColumns columns = ComputeTopListColumns(header, context.dpi, look.headings);
  // Both figures stand at the right of their columns, so a long word for memory would run on from the CPU header.
  columns.memory.left = std::min(columns.memory.left + scene.Scale(kHeaderGapDips), columns.memory.right);
  const auto draw = [&](const wchar_t* english, const RECT& rect, UINT format) {
    DrawTextClipped(context.dc, english, rect, {look.font, scene.palette.secondaryText, format});
  };
  draw(N_(L"PID"), columns.pid, kLineRight);
  draw(N_(L"Name"), columns.name, kLineLeft);
  draw(N_(L"CPU"), columns.cpu, kLineRight);
  draw(N_(L"Memory"), columns.memory, kLineRight);
}

void PaintIcon(const SummaryScene& scene, const RECT& column, const ProcessAttributionRow& row) {
  const int size = scene.Scale(kIconDips);
  const HICON icon = Width(column) > size ? scene.iconOf(row) : nullptr;
  if (!icon) return;
  DrawIconEx(scene.context.dc, column.left + scene.Scale(1), Center(column).y - size / 2, icon, size, size, 0, nullptr,
             DI_NORMAL);
}

void PaintRow(const SummaryScene& scene, const RECT& rect, const TopListHeadings& headings,
              const ProcessAttributionRow& row) {
  const PaintContext& context = scene.context;
  if (!context.NeedsPaint(rect)) return;
  const RowTint tint = TintOf(scene, row);
  DrawRowHighlight(scene, rect, tint);

  const SummaryPalette& palette = scene.palette;
  const COLORREF busy =
      context.theme.UsesDarkChrome() ? palette.green : context.theme.ApplyDisplayMode(RGB(15, 43, 128));
  const auto draw = [&](std::wstring_view text, const RECT& column, COLORREF color, UINT format) {
    // A figure must not lose digits, so a long one shrinks.
    const HFONT font = format == kFigure ? SelectFittingFont(context.fonts, text, Width(column)) : context.fonts.body;
    // Grey and green would vanish in the flash.
    const COLORREF legible = BlendColor(color, palette.text, tint.amount / kFullFlash);
    DrawTextClippedRaw(context.dc, text, column, {font, row.exited ? palette.secondaryText : legible, format});
  };
  const TopListColumns columns = ComputeTopListColumns(rect, context.dpi, headings);
  draw(FormatCount(row.key.pid), columns.pid, palette.secondaryText, kFigure);
  PaintIcon(scene, columns.icon, row);
  draw(Utf8ToWide(row.name), columns.name, palette.text, kLineLeft);
  draw(row.cpuPercent ? FormatPercent(*row.cpuPercent) : kDash, columns.cpu, busy, kFigure);
  draw(row.memoryBytes ? FormatBytes(static_cast<double>(*row.memoryBytes)) : kDash, columns.memory, palette.text,
       kFigure);
}

}  // namespace

void PaintTopProcessPanel(const SummaryScene& scene) {
  const RECT& panel = scene.layout.processPanel;
  if (IsEmpty(scene.layout.ProcessHeader())) return;
  TopProcessList& list = scene.state.processes;
  list.DropFadedRows(scene.nowMs);
  // When one of these goes, all rows below it move up.
  if (list.HasDepartedRows()) scene.context.AddDirtyRect(panel);

  scene.state.processBanner.Paint(scene.context, scene.palette, panel, list.Title());
  const TopListHeader header = FitTopListHeader(scene.context.fonts, scene.layout.ProcessHeader(), scene.context.dpi);
  PaintHeader(scene, header);
  for (std::size_t i = 0; i < list.Rows().size(); ++i)
    PaintRow(scene, scene.layout.ProcessRow(i), header.headings, list.Rows()[i]);
}

TopListHeader FitTopListHeader(const UiFonts& fonts, const RECT& header, int dpi) {
  // A column whose header would not be whole in any size waits for a wider list: the process id first, as a narrower
  // list loses it first.
  constexpr struct {
    bool pid, memory;
  } kColumns[] = {{true, true}, {false, true}, {false, false}};
  TopListHeader look;
  for (const auto& [pid, memory] : kColumns) {
    for (const HFONT font : {fonts.body, fonts.body85, fonts.body70}) {
      look = {font,
              {.cpu = MeasureTranslatedText(font, L"CPU").cx,
               .memory = MeasureTranslatedText(font, L"Memory").cx + ScaleForDpi(kHeaderGapDips, dpi),
               .withPid = pid,
               .withMemory = memory}};
      if (ComputeTopListColumns(header, dpi, look.headings).headingsFit) return look;
    }
  }
  return look;
}

}  // namespace zorv::host
