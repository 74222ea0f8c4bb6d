// Where everything lies in the popout, for painting and for clicks alike. Usable from any thread.
#pragma once

#include <windows.h>

#include <optional>
#include <vector>

#include "core/model/series_key.h"
#include "host/settings/skins/skin_style.h"

namespace zorv::host {

// Only a skin of rows can be resized.
constexpr bool IsResizable(const SkinStyle& skin) { return skin.meterStyle == SkinMeterStyle::kRows; }

// The skin's own, or four when it lists none.
std::vector<SkinChannelKind> ShownMeters(const SkinStyle& skin);
// Nothing for the alert.
std::optional<core::DeviceKind> DeviceKindOf(SkinChannelKind channel);

inline constexpr SkinChannelKind kAuxiliaryCells[] = {SkinChannelKind::kDisk, SkinChannelKind::kNetwork,
                                                      SkinChannelKind::kGpu, SkinChannelKind::kPower,
                                                      SkinChannelKind::kAlert};

struct PopoutMeterPlace {
  SkinChannelKind kind;
  RECT cell;  // its tile, or in the rows style its line
};

struct PopoutLayout {
  int dpi = USER_DEFAULT_SCREEN_DPI;
  RECT client{}, content{}, inner{};
  RECT header{}, badge{}, title{}, menuButton{}, closeButton{};

  RECT meterArea{};
  int columns = 1;
  SIZE meterPitch{};
  std::vector<PopoutMeterPlace> meters;

  RECT processorTile{};  // empty when there is no room for it
  std::vector<RECT> processorCells;

  RECT processTile{};
  int rowsThatFit = 0;

  std::vector<RECT> auxiliaryCells;  // none, or one for each of kAuxiliaryCells

  RECT ProcessRow(int row) const;
};

// `caption` is the size of a meter's caption.
PopoutLayout LayOutPopout(const RECT& client, const SkinStyle& skin, int dpi, SIZE caption, int processor_count);

// The answer to WM_NCHITTEST.
int PopoutHitArea(const PopoutLayout& layout, bool resizable, POINT point);

// What a click below the header asks for; at most one of these.
struct PopoutTarget {
  std::optional<core::DeviceKind> device = std::nullopt;
  std::optional<int> processRow = std::nullopt;
  bool processesPage = false;

  bool operator==(const PopoutTarget&) const = default;
};

PopoutTarget PopoutTargetAt(const PopoutLayout& layout, int process_count, POINT point);

}  // namespace zorv::host
