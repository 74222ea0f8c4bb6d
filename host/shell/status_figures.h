// What the status strip says about a snapshot.
#pragma once

#include <optional>
#include <string>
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

}  // namespace zorv::host
