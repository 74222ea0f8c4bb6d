/*
 * Forgets the ids that are gone before it numbers the new ones, so an id that returns is numbered
 * as new.
 */
#include "core/telemetry/appearance_generations.h"

#include "core/model/saturating.h"

namespace zorv::core {

const AppearanceGenerations& AppearanceGenerationTracker::AssignAppearanceGenerations(
    const std::set<std::string>& ids) {
  std::erase_if(generations_, [&](const auto& entry) { return !ids.contains(entry.first); });
  for (const std::string& id : ids) {
    const auto [entry, is_new] = generations_.try_emplace(id);
    // The counter never goes back: if A and B got 1 and 2, and A leaves and returns, it gets 3.
    if (is_new) entry->second = counter_ = SaturatingAdd(counter_, 1);
  }
  return generations_;
}

}  // namespace zorv::core
