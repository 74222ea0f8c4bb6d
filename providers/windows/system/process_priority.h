// Between Windows' priority classes and the model's levels. Includes no Windows header.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "core/model/action.h"

namespace zorv::providers {

struct PriorityClassLevel {
  std::uint32_t priorityClass;
  std::int32_t level;
};

// Class values do not rise with urgency: 0x4000 is below normal while 0x20 is normal, so they must
// be looked up and not compared.
inline constexpr std::array<PriorityClassLevel, 6> kPriorityClassLevels = {{
    {0x100, core::priority_level::kRealtime},
    {0x80, core::priority_level::kHigh},
    {0x8000, core::priority_level::kAboveNormal},
    {0x20, core::priority_level::kNormal},
    {0x4000, core::priority_level::kBelowNormal},
    {0x40, core::priority_level::kIdle},
}};

// A class outside the table, 0 included, gives the normal level, so that answer does not prove the
// class was known.
constexpr std::int32_t PriorityLevelFromClass(std::uint32_t priority_class) {
  for (const auto& pair : kPriorityClassLevels) {
    if (pair.priorityClass == priority_class) return pair.level;
  }
  return core::priority_level::kNormal;
}

// Unlike the other direction, this has no default: an unlisted level gives no class, which the
// caller must check for.
constexpr std::optional<std::uint32_t> PriorityClassFromLevel(std::int32_t level) {
  for (const auto& pair : kPriorityClassLevels) {
    if (pair.level == level) return pair.priorityClass;
  }
  return std::nullopt;
}

}  // namespace zorv::providers
