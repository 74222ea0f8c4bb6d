// The limits of one read of the System Resource Usage Monitor's database, which every step of the read consults.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <stop_token>
#include <string_view>

#include "core/model/clock.h"

namespace zorv::providers {

enum class SrumReadOutcome { kNone = 0, kAbandoned = 1, kOverBudget = 2 };

constexpr std::string_view SrumReadOutcomeText(SrumReadOutcome outcome) {
  if (outcome == SrumReadOutcome::kAbandoned) return "SRUM read was abandoned before it finished";
  if (outcome == SrumReadOutcome::kOverBudget) return "SRUM read exceeded its time budget before it finished";
  return {};
}

struct SrumReadBudget {
  static constexpr std::int64_t kDefaultNs = 60 * core::kNsPerSecond;

  std::int64_t startNs = core::SteadyNowNs();
  std::stop_token stopToken;
  std::shared_ptr<const std::atomic<bool>> abandoned;  // may be null
  std::int64_t budgetNs = kDefaultNs;

  std::int64_t Remaining() const {
    return budgetNs - std::clamp<std::int64_t>(core::SteadyNowNs() - startNs, 0, budgetNs);
  }

  SrumReadOutcome Check() const {
    if (stopToken.stop_requested() || (abandoned && *abandoned)) return SrumReadOutcome::kAbandoned;
    return Remaining() == 0 ? SrumReadOutcome::kOverBudget : SrumReadOutcome::kNone;
  }

  // How many milliseconds to wait on another party before asking again; 0 when the read must end.
  std::uint32_t WaitSlice() const {
    constexpr std::int64_t kLongestMs = 250;
    if (Check() != SrumReadOutcome::kNone) return 0;
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(Remaining() / core::kNsPerMillisecond, 1, kLongestMs));
  }
};

}  // namespace zorv::providers
