// The gate in front of a read that must not happen in every pass.
#pragma once

#include <cstdint>
#include <optional>

namespace zorv::providers {

// A clock that went back makes everything due, so that nothing waits for it to catch up.
constexpr bool IsPeriodOver(std::optional<std::int64_t> last_ns, std::int64_t now_ns, std::int64_t period_ns) {
  return !last_ns || now_ns < *last_ns || now_ns - *last_ns >= period_ns;
}

}  // namespace zorv::providers
