#include "host/pages/power/power_page.h"

#include <span>

#include "host/render/controls.h"
#include "host/render/gdi.h"
#include "host/render/rect.h"
#include "host/render/translation.h"
#include "providers/windows/hardware/storage/manual_storage_probe.h"

namespace zorv::host {
namespace {

const TableColumn kColumns[] = {{N_(L"Sensor"), 360},
                                {N_(L"Value"), 150, ColumnFormat::kNumber},
                                {N_(L"Min"), 150, ColumnFormat::kNumber},
                                {N_(L"Max"), 150, ColumnFormat::kNumber}};

// The table as a video frame shows it.
constexpr int kFrameMargin = 32;
constexpr int kFrameHeaderHeight = 34;
constexpr int kFrameRowHeight = 28;
constexpr int kFrameIndent = 22;
constexpr int kFrameColumnPercent[] = {0, 55, 70, 85, 100};

void PaintFrameRow(const PaintContext& context, const RECT& row, std::span<const std::wstring> cells, int depth) {
  for (std::size_t i = 0; i < cells.size(); ++i) {
    RECT cell = {row.left + Width(row) * kFrameColumnPercent[i] / 100, row.top,
                 row.left + Width(row) * kFrameColumnPercent[i + 1] / 100, row.bottom};
    if (i == 0) TakeLeft(cell, context.Scale(kFrameIndent) * depth);
    DrawTextClippedRaw(context.dc, cells[i], Inset(cell, context.Scale(10), 0),
                       {context.fonts.body, context.theme.TextColor(), i == 0 ? kLineLeft : kLineRight});
  }
}

void PaintPowerAndFreqPage(const PaintContext& context, const RECT& bounds, std::span<const DisplayRow> rows) {
  constexpr COLORREF kWhite = RGB(255, 255, 255);
  const Theme& theme = context.theme;
  FillSolid(context.dc, bounds, theme.UsesDarkChrome() ? theme.WindowColor() : kWhite);
  RECT rest = Inset(bounds, context.Scale(kFrameMargin), 0);
  TakeTop(rest, context.Scale(18));
  DrawTextClipped(context.dc, PageName(PageIndex::kPowerAndFreq), TakeTop(rest, context.Scale(48)),
                  {context.fonts.title, theme.TextColor()});
  TakeTop(rest, context.Scale(16));

  std::vector<std::wstring> titles;
  for (const TableColumn& column : kColumns) titles.push_back(TranslateText(column.title));
  const RECT header = TakeTop(rest, context.Scale(kFrameHeaderHeight));
  FillSolid(context.dc, header, theme.ThemeColor(RGB(38, 38, 38), kWhite));
  PaintFrameRow(context, header, titles, 0);

  const int height = context.Scale(kFrameRowHeight);
  for (std::size_t i = 0; i < rows.size() && Height(rest) >= height; ++i) {
    const RECT row = TakeTop(rest, height);
    if (i % 2 == 1) FillSolid(context.dc, row, theme.ThemeColor(RGB(31, 31, 31), kWhite));
    PaintFrameRow(context, row, rows[i].cells, rows[i].depth);
  }
}

}  // namespace

PowerPage::PowerPage(PageHost& pages, TableView& table, SnapshotFeed& snapshots)
    : TablePage({.firstColumn = FirstColumn::kTree, .sortable = false, .shrinksToFit = true}),
      table_(table),
      snapshots_(snapshots) {
  pages.AddPage(PageIndex::kPowerAndFreq, *this);
}

void PowerPage::Refresh() {
  std::vector<DisplayRow> rows = BuildRows();
  if (rows.empty()) return table_.ShowTableStatus(N_(L"Ready!"), N_(L"Waiting for all sensors to report..."));
  table_.SetTableRows(*this, kColumns, std::move(rows));
}

void PowerPage::ToggleRow(const DisplayRow& row) { expansion_.expanded[row.key] = !row.expanded; }

void PowerPage::ActivateRow(const DisplayRow& row) {
  if (!row.isActionRow) return;
  const int answer = ShowMessageBox(GetAncestor(table_.Window(), GA_ROOT),
                                    N_(L"This manually sends read-only storage queries to physical-drive drivers and "
                                       L"firmware. Some defective storage stacks have frozen Windows during these "
                                       L"queries.\n\nProbe SMART data once now?"),
                                    N_(L"Manual SMART Probe"), MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2);
  if (answer != IDYES) return;
  expansion_.smartProbeExpandPending = true;
  providers::RequestManualStorageProbe();
  snapshots_.RequestRefreshNow();
}

void PowerPage::PaintFrame(const PaintContext& context, const RECT& bounds) {
  if (recorded_snapshot_ != snapshots_.DisplaySnapshot()) {
    recorded_snapshot_ = snapshots_.DisplaySnapshot();
    recorded_rows_ = BuildRows();
  }
  PaintPowerAndFreqPage(context, bounds, recorded_rows_);
}

void PowerPage::ReleaseFrameState() {
  recorded_snapshot_.reset();
  recorded_rows_.clear();
}

std::vector<DisplayRow> PowerPage::BuildRows() {
  const core::SharedSnapshot& snapshot = snapshots_.DisplaySnapshot();
  if (!snapshot || !snapshot->telemetry) return {};
  return PowerAndFreqRows(*snapshot->telemetry, expansion_);
}

}  // namespace zorv::host
