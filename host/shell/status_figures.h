// What the status strip says about a snapshot.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/system_snapshot.h"

namespace zorv::host {

enum class StatusItem { kProviderHealth = 0, kIpAddress = 1 };

struct StatusFigure {
  std::wstring text;
  std::wstring widthSample;  // keeps a changing number from pushing its neighbours about
  bool warning = false;
  std::optional<StatusItem> item;  // what a click on it means

  bool operator==(const StatusFigure&) const = default;
};

// `stale` when the snapshot is no longer current: its figures then carry the readings' own stale mark.
std::vector<StatusFigure> BuildStatusFigures(const core::SystemSnapshot& snapshot, bool stale = false);

// How the strip's figures share its room. A text's width comes from `measure`, in the strip's font or in its smaller
// one.
struct StatusStripRoom {
  int width = 0;
  int gap = 0;    // between two figures
  int glyph = 0;  // a warning's sign and the space after it
  std::function<int(std::wstring_view text, bool smaller)> measure;
};

struct FittedStatusFigures {
  std::vector<StatusFigure> figures;
  std::vector<int> widths;  // each figure's room; 0 for one that has none
  bool smaller = false;     // in the smaller font
};

// Where all do not fit, they give way in this order: the stale marks of a snapshot that is no longer current become one
// mark before them all, then the font becomes smaller, and then the figures at the right that have no room are left
// out. A warning takes what room there is, and its words may be cut.
FittedStatusFigures FitStatusFigures(const core::SystemSnapshot& snapshot, bool stale, const StatusStripRoom& room);

}  // namespace zorv::host
