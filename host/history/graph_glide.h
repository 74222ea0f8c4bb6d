// The motion of the graphs' right edge: at an even pace from where it stands to the newest sample. Time is passed in.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace zorv::host {

class GraphGlide {
 public:
  GraphGlide() = default;

  void JumpTo(std::int64_t target) { *this = GraphGlide(target, target, 0, 0); }

  // Arrives after `duration_ns`. What lies more than `longest_way` behind the target is skipped, so that graphs do not
  // race through the gap after a stall.
  void GlideTo(std::int64_t target, std::int64_t now_ns, std::int64_t duration_ns, std::int64_t longest_way) {
    *this = GraphGlide(std::max(PositionAt(now_ns), target - longest_way), target, now_ns, duration_ns);
  }

  std::int64_t PositionAt(std::int64_t now_ns) const {
    const std::int64_t elapsed = std::max<std::int64_t>(0, now_ns - started_ns_);
    if (elapsed >= duration_ns_) return target_;
    const double progress = static_cast<double>(elapsed) / static_cast<double>(duration_ns_);
    return origin_ + static_cast<std::int64_t>(static_cast<double>(target_ - origin_) * progress);
  }
  std::int64_t Target() const { return target_; }

  // The steady time at which PositionAt reaches `position`, which lies on the way.
  std::int64_t ArrivalAt(std::int64_t position) const {
    if (position >= target_ || target_ == origin_) return started_ns_ + duration_ns_;
    const double progress = static_cast<double>(position - origin_) / static_cast<double>(target_ - origin_);
    return started_ns_ + static_cast<std::int64_t>(std::ceil(progress * static_cast<double>(duration_ns_)));
  }

 private:
  GraphGlide(std::int64_t origin, std::int64_t target, std::int64_t started_ns, std::int64_t duration_ns)
      : origin_(origin), target_(target), started_ns_(started_ns), duration_ns_(duration_ns) {}

  std::int64_t origin_ = 0, target_ = 0;           // graph time
  std::int64_t started_ns_ = 0, duration_ns_ = 0;  // steady time
};

}  // namespace zorv::host
