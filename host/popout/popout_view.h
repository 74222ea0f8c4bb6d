// The popout's picture, built in layers so that each costs only as often as it changes: the backdrop once for a skin
// and a size, the readings once for a snapshot, and only the LED bars and the fading rows for every frame. It needs no
// window. User-interface thread only.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <optional>

#include "host/history/top_processes.h"
#include "host/popout/popout_frame.h"
#include "host/popout/popout_model.h"
#include "host/render/led_meter_animation.h"
#include "host/shell/live_history.h"
#include "host/shell/process_links.h"
#include "host/shell/snapshot_feed.h"

namespace zorv::host {

class PopoutView {
 public:
  PopoutView(const SettingsStore& settings, const SnapshotFeed& snapshots, const LiveHistory& history,
             IProcessIcons& icons)
      : settings_(settings), snapshots_(snapshots), history_(history), icons_(icons) {}

  // Makes the layout fit the window. The skin must last until ForgetSkin.
  const PopoutLayout& Arrange(const PopoutSkin& skin, const RECT& client, int dpi);
  // After Arrange. Paints only what the context's clip asks for.
  void PaintPopout(const PaintContext& context);

  // As they were last painted.
  const AttributionRows& Processes() const { return model_.processes; }
  SkinPictureCache& Pictures() { return pictures_; }

  // The snapshot or a setting has changed.
  void ForgetReadings() { readings_current_ = false; }
  // Drops all that was made from a skin: fonts, pictures, halos and layers.
  void ForgetSkin();

 private:
  int ShownProcesses() const;
  void RebuildModel();
  void PaintReadings(const PaintContext& like);
  void PaintProcessRows(const PaintContext& context, const PaintContext& highlighted);
  void PaintMotion(const PaintContext& context);
  double HighlightOf(const ProcessAttributionRow& process, std::uint64_t now_ms) const;

  const SettingsStore& settings_;
  const SnapshotFeed& snapshots_;
  const LiveHistory& history_;
  IProcessIcons& icons_;

  PopoutModel model_;
  RankFlashes flashes_;
  std::optional<std::uint64_t> flashed_sequence_;
  std::array<LedMeterAnimation, kSkinChannelCount> animations_;

  SkinPictureCache pictures_;
  std::optional<SkinPen> pen_;
  PopoutLayout layout_;
  int processor_count_ = 0;
  std::optional<PopoutFrame> frame_;

  DibSurface backdrop_;
  std::optional<bool> backdrop_has_process_tile_;  // nothing while it is out of date
  DibSurface readings_;
  DibSurface highlighted_rows_;  // each fading row at its brightest, to be blended over the readings
  bool readings_current_ = false;
};

}  // namespace zorv::host
