// What the files that make up the full machine share. Tests include full_machine.h.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>

#include "core/model/clock.h"
#include "core/model/system_snapshot.h"

namespace zorv::tests::full_machine {

inline constexpr double kKiB = 1024, kMiB = 1024 * kKiB, kGiB = 1024 * kMiB;
inline constexpr std::int64_t kBootUnixSeconds = 1'767'000'000;
inline constexpr std::int64_t kUptimeAtStartNs = 273'600 * core::kNsPerSecond;

// Makes the readings of one source in one pass.
struct Readings {
  core::Provenance provenance;

  core::MetricReading Number(double value) const { return core::MakeReading(value, provenance); }
  core::UnsignedReading Count(double value) const {
    return core::MakeReading(static_cast<std::uint64_t>(value), provenance);
  }
  core::TextReading Text(std::string text) const { return core::MakeReading(std::move(text), provenance); }
  core::FlagReading Flag(bool value) const { return core::MakeReading(value, provenance); }
  void Unsupported(auto&... readings) const { Absent(core::ReadingStatus::kUnsupported, readings...); }
  void NotApplicable(auto&... readings) const { Absent(core::ReadingStatus::kNotApplicable, readings...); }
  void Absent(core::ReadingStatus status, auto&... readings) const {
    ((readings = core::MakeMetricReadingWithStatus(status, provenance)), ...);
  }
};

// The pass that a snapshot's envelope describes.
class Moment {
 public:
  explicit Moment(const core::SystemSnapshot& snapshot)
      : stamp_{{}, snapshot.sequence, snapshot.steadyTimeNs, snapshot.elapsedNs} {}

  Readings From(core::SourceId source, core::ProvenanceFlag flag = core::ProvenanceFlag::kPrimary) const {
    return {{source, stamp_.sequence, stamp_.timeNs, stamp_.windowNs, flag}};
  }

  // A slow swell with a ripple on it, between the bounds. Each seed has its own periods and phases.
  double Wave(int seed, double low, double high) const {
    const double turns = 2 * std::numbers::pi * static_cast<double>(stamp_.sequence);
    const double swell = std::sin(turns / (37 + seed * 7 % 23) + seed * 1.7);
    const double ripple = std::sin(turns / (9 + seed * 3 % 5) + seed * 0.9);
    return low + (high - low) * (0.5 + 0.37 * swell + 0.12 * ripple);
  }

  // A counter that has run at this rate since boot.
  double Total(double per_second) const { return per_second * static_cast<double>(stamp_.timeNs) / core::kNsPerSecond; }

 private:
  core::Provenance stamp_;
};

// Each needs the envelope and the system readings; the inventories need the processes too.
void AddProcesses(core::SystemSnapshot& snapshot, int count);
void AddInventories(core::SystemSnapshot& snapshot);
void AddDevices(core::SystemSnapshot& snapshot);

}  // namespace zorv::tests::full_machine
