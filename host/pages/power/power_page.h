// The Power & Freq page: every sensor of the machine, with its extremes. User-interface thread only.
#pragma once

#include <vector>

#include "host/pages/power/sensor_rows.h"
#include "host/shell/feature_links.h"
#include "host/shell/table_view.h"

namespace zorv::host {

class PowerPage final : public TablePage, public IRecordableView {
 public:
  PowerPage(PageHost& pages, TableView& table, SnapshotFeed& snapshots);

  void Refresh() override;
  void ToggleRow(const DisplayRow& row) override;
  void ActivateRow(const DisplayRow& row) override;

  void PaintFrame(const PaintContext& context, const RECT& bounds) override;
  void ReleaseFrameState() override;

 private:
  std::vector<DisplayRow> BuildRows();

  TableView& table_;
  SnapshotFeed& snapshots_;
  SensorExpansion expansion_;
  core::SharedSnapshot recorded_snapshot_;
  std::vector<DisplayRow> recorded_rows_;
};

}  // namespace zorv::host
