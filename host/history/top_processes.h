// What the lists of busiest processes share: their rows, and the flash of a row that has changed places.
// Time is passed in, as milliseconds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>

#include "host/history/process_attribution.h"

namespace zorv::host {

// The first `limit` of the `attributable` processes, and among them, if wanted, those that have just exited.
AttributionRows LiveTopProcesses(const core::SystemSnapshot& snapshot, std::span<const std::size_t> attributable,
                                 ProcessExclusion exclusion, bool with_exited, std::size_t limit);

class RankFlashes {
 public:
  // Call once for each new list. Of its first ten rows, a newcomer flashes fully and one that moved by how far it
  // went. With `watched`, so does one whose figure of that kind changed.
  void Update(std::span<const ProcessAttributionRow> rows, std::uint64_t now_ms,
              std::optional<AttributionSort> watched = std::nullopt);

  // From 1 down to 0, which it reaches 1.3 seconds after the flash.
  double Intensity(const core::ProcessKey& process, std::uint64_t now_ms) const;

 private:
  struct Standing {
    int rank = 0;
    std::optional<double> figure;
  };
  struct Flash {
    double strength = 0;
    std::uint64_t tick = 0;
  };

  double Surprise(const core::ProcessKey& process, const Standing& standing, bool watches_figure) const;

  std::unordered_map<core::ProcessKey, Standing> standings_;
  std::unordered_map<core::ProcessKey, Flash> flashes_;
};

}  // namespace zorv::host
