/*
 * Asks a battery for its data through device control calls, and turns that and the system power
 * status into the snapshot's readings. QueryBattery gets a tag first and needs it for the two
 * queries that follow; what the battery does not tell stays empty. The two Fill functions work
 * independently of each other, and each sets all of its readings on every path, with a status
 * where there is no value.
 */
#include "providers/windows/system/battery.h"

#include <limits>
#include <span>

namespace zorv::providers {
namespace {

using core::MakeMetricReadingWithStatus;
using core::ReadingStatus;

constexpr std::uint32_t kIoctlQueryTag = 0x294040, kIoctlQueryInformation = 0x294044, kIoctlQueryStatus = 0x29404C;
constexpr std::uint8_t kUnknownByte = 0xFF;
constexpr std::uint32_t kUnknownAmount = 0xFFFFFFFF;
// The rate is signed, so its marker is the lowest number; all ones would read as a rate of -1.
constexpr std::int32_t kUnknownRate = std::numeric_limits<std::int32_t>::min();

struct InformationQuery {
  std::uint32_t tag, level, atRate;
};
// Passed to the device as raw bytes, so the unused members must stay: they put the designed
// capacity at offset 12 and the cycle count at 32.
struct BatteryInformation {
  std::uint32_t capabilities, unused1[2], designedCapacity, fullChargedCapacity, unused2[3], cycleCount;
};
struct StatusQuery {
  std::uint32_t tag, timeout, powerState, lowCapacity, highCapacity;
};
struct BatteryStatus {
  std::uint32_t powerState, capacity, voltage;
  std::int32_t rate;
};
static_assert(sizeof(BatteryInformation) == 36 && sizeof(BatteryStatus) == 16);

// The reply starts out zeroed, so a part that the device leaves unfilled reads as zero. Query and
// Reply must be plain structures, since their bytes are passed as they are.
template <typename Reply, typename Query>
std::optional<Reply> Ask(const platform::DeviceControl& device, std::uint32_t code, const Query& query) {
  Reply reply{};
  const auto result = device(code, std::as_bytes(std::span(&query, 1)), std::as_writable_bytes(std::span(&reply, 1)));
  return result.Succeeded() ? std::optional(reply) : std::nullopt;
}

// Dropping zero as well as the marker keeps Condition from judging against a designed capacity of
// nothing.
std::optional<std::uint64_t> KnownCapacity(std::uint32_t capacity) {
  if (capacity == 0 || capacity == kUnknownAmount) return std::nullopt;
  return capacity;
}

// A negative rate means that the battery is discharging: -15,000 mW becomes 15 W. At zero or while
// charging, the rate does not tell what the system draws, so the reading is unsupported. More than
// 10,000 W is taken for a failed reading.
core::MetricReading DischargeWatts(std::optional<std::int32_t> milliwatts, const core::Provenance& measured,
                                   const core::Provenance& absent) {
  constexpr double kHighestBelievableWatts = 10'000;
  if (!milliwatts || *milliwatts >= 0) return MakeMetricReadingWithStatus(ReadingStatus::kUnsupported, absent);
  const double watts = *milliwatts / -1000.0;
  if (watts > kHighestBelievableWatts) return MakeMetricReadingWithStatus(ReadingStatus::kFailed, absent);
  return core::MakeMetricReadingFromDouble(watts, measured);
}

// Empty when the battery does not tell.
const char* Condition(const BatteryIoctlReading& battery) {
  constexpr std::uint64_t kHealthyPercent = 80;
  if (!battery.designedCapacity || !battery.fullChargedCapacity) return "";
  // Multiplied out in 64 bits to avoid rounding and overflow: of 50,000 designed, 40,000 is just
  // enough for "Normal" and 39,999 is not.
  const bool healthy = *battery.fullChargedCapacity * 100 >= *battery.designedCapacity * kHealthyPercent;
  return healthy ? "Normal" : "Service Recommended";
}

}  // namespace

// An empty result means no battery and ends as not applicable. Once there is a tag, a failed query
// still returns a reading with whatever is known by then.
std::optional<BatteryIoctlReading> QueryBattery(const platform::DeviceControl& battery) {
  constexpr std::uint32_t kNoWait = 0;
  constexpr std::uint32_t kCapacityIsRelative = 0x40000000;

  // A failed query and a tag of zero are treated alike, as no battery.
  const std::uint32_t tag = Ask<std::uint32_t>(battery, kIoctlQueryTag, kNoWait).value_or(0);
  if (tag == 0) return std::nullopt;

  BatteryIoctlReading reading;
  const auto information = Ask<BatteryInformation>(battery, kIoctlQueryInformation, InformationQuery{tag});
  if (!information) return reading;
  if (information->cycleCount != 0) reading.cycleCount = information->cycleCount;
  reading.designedCapacity = KnownCapacity(information->designedCapacity);
  reading.fullChargedCapacity = KnownCapacity(information->fullChargedCapacity);

  // A battery with relative capacities gives its rate in no particular unit.
  if (information->capabilities & kCapacityIsRelative) return reading;
  // The members left out are zero, and a zero timeout makes the device answer at once.
  const auto status = Ask<BatteryStatus>(battery, kIoctlQueryStatus, StatusQuery{tag});
  if (status && status->rate != kUnknownRate) reading.rate = status->rate;
  return reading;
}

void FillPowerSourceReadings(core::SystemSnapshot& snapshot, const std::optional<PowerSourceStatus>& status,
                             const core::SampleRequest& request, std::int64_t now) {
  constexpr std::uint8_t kOnMains = 1, kCharging = 8, kNoBattery = 128;  // the last is set in "unknown" too
  const core::Provenance provenance = core::MakeProvenance("windows.power.system-power-status", request, now);
  const auto failed = MakeMetricReadingWithStatus(ReadingStatus::kFailed, provenance);
  const bool without_battery = status && (status->batteryFlag & kNoBattery) != 0;
  // Without a battery its readings do not apply, but without a status nobody knows, so they count
  // as failed.
  const auto absent = without_battery ? MakeMetricReadingWithStatus(ReadingStatus::kNotApplicable, provenance) : failed;

  // Each reading starts as failed or absent and is replaced only by a known value, so the early
  // returns below leave none unset.
  snapshot.powerSource = failed;
  snapshot.lowPowerMode = failed;
  snapshot.batteryChargePct = absent;
  snapshot.batteryCharging = absent;
  snapshot.batteryTimeRemainingS = absent;
  if (!status) return;

  if (status->acLineStatus != kUnknownByte) {
    snapshot.powerSource =
        core::MakeMetricReadingFromText(status->acLineStatus == kOnMains ? "AC Power" : "Battery", provenance);
  }
  snapshot.lowPowerMode = core::MakeFlagReadingFromBool(status->batterySaver != 0, provenance);
  if (without_battery) return;

  snapshot.batteryCharging = core::MakeFlagReadingFromBool((status->batteryFlag & kCharging) != 0, provenance);
  if (status->batteryLifePercent != kUnknownByte) {
    snapshot.batteryChargePct = core::MakeMetricReadingFromDouble(status->batteryLifePercent, provenance);
  }
  // When Windows gives no estimate, the reading stays failed rather than showing some 4.3 billion
  // seconds.
  if (status->batteryLifeSeconds != kUnknownAmount) {
    snapshot.batteryTimeRemainingS = core::MakeMetricReadingFromUnsigned(status->batteryLifeSeconds, provenance);
  }
}

void FillBatteryReadings(core::SystemSnapshot& snapshot, const std::optional<BatteryIoctlReading>& battery,
                         const core::SampleRequest& request, std::int64_t now) {
  const core::Provenance provenance = core::MakeProvenance("windows.power.battery-ioctl", request, now);
  if (!battery) {
    const auto not_applicable = MakeMetricReadingWithStatus(ReadingStatus::kNotApplicable, provenance);
    snapshot.systemPowerW = not_applicable;
    snapshot.batteryCycleCount = not_applicable;
    snapshot.batteryCondition = not_applicable;
    return;
  }

  const core::Provenance measured =
      core::MakeProvenance("windows.power.battery-discharge-rate", request, now, core::ProvenanceFlag::kSecondary);
  // Only a real discharge rate carries the provenance of a measurement; a missing or rejected one
  // keeps that of the query.
  snapshot.systemPowerW = DischargeWatts(battery->rate, measured, provenance);
  snapshot.batteryCycleCount = MakeMetricReadingWithStatus(ReadingStatus::kUnsupported, provenance);
  if (battery->cycleCount) snapshot.batteryCycleCount = core::MakeReading(*battery->cycleCount, provenance);
  snapshot.batteryCondition = core::TextReadingOrUnavailable(provenance, Condition(*battery));
}

}  // namespace zorv::providers
