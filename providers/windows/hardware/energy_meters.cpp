/*
 * Turns the running energy counters of the machine's meters into average power between two passes.
 * The list of meters is refreshed now and then, but each pass opens every listed meter and reads
 * its channels in one request. Per channel, the state keeps the last measurement, from which the
 * next difference is taken, and the last good reading, shown as stale when no new one can be made.
 * Both the refresh and the pass work on copies and store them at the end, so a stop leaves the
 * earlier state whole.
 */
#include "providers/windows/hardware/energy_meters.h"

#include <algorithm>
#include <limits>
#include <set>
#include <span>
#include <vector>

#include "core/model/clock.h"
#include "core/model/saturating.h"
#include "providers/windows/hardware/stable_id_slug.h"

namespace zorv::providers {
namespace {

namespace emi = platform::emi;
using core::ReadingStatus;

constexpr std::int64_t kRefreshPeriodNs = 10 * core::kNsPerSecond;

struct Measurements {
  // Otherwise it has an entry for each of the meter's channels, in the order of the reply and not
  // of the sorted list.
  std::vector<emi::Measurement> byChannel;  // empty after a failure
  ReadingStatus failure = ReadingStatus::kFailed;
};

// All channels come in one reply, so they succeed or fail together. A meter without channels is
// not opened at all.
Measurements ReadMeasurements(const EnergyMeterAccess& access, const EmiDevice& meter) {
  constexpr std::uint32_t kErrorAccessDenied = 5;
  std::vector<emi::Measurement> measurements(meter.metadata.channels.size());
  if (measurements.empty()) return {};
  const std::span<std::byte> buffer = std::as_writable_bytes(std::span(measurements));
  const platform::OpenedDevice device = access.open(meter.location.path);
  // A failure to open is turned into a reply with the same error, so the checks below serve both
  // cases.
  const platform::DeviceReply reply =
      device.control ? device.control(emi::kGetMeasurement, {}, buffer) : platform::DeviceReply{.error = device.error};
  if (reply.error == kErrorAccessDenied) return {.failure = ReadingStatus::kAccessDenied};
  // A short reply fails as a whole; the entries that it did not fill would otherwise read as zero
  // counters.
  if (!reply.Succeeded() || reply.size < buffer.size()) return {};
  return {std::move(measurements)};
}

// The caller must ensure that time has advanced and energy has not fallen, as the unsigned
// differences would wrap and zero ticks would divide by zero. For 1,000,000,000 picowatt-hours
// over 10,000,000 ticks, the window is one second and the result 1,000,000,000 * 0.036 /
// 10,000,000 = 3.6 watts.
core::MetricReading AveragePower(const emi::Measurement& from, const emi::Measurement& to,
                                 core::Provenance provenance) {
  // A picowatt-hour is 3.6e-9 joules, and a tick is 1e-7 seconds.
  constexpr double kWattsPerPicowattHourPerTick = 0.036;
  constexpr std::uint64_t kNsPerTick = 100, kLongestWindowNs = std::numeric_limits<std::int64_t>::max();
  const std::uint64_t ticks = to.time - from.time;
  // Saturated and then capped, because the product may exceed what the signed window can hold.
  provenance.windowNs =
      static_cast<std::int64_t>(std::min(core::SaturatingMultiply(ticks, kNsPerTick), kLongestWindowNs));
  const double watts =
      static_cast<double>(to.energy - from.energy) * kWattsPerPicowattHourPerTick / static_cast<double>(ticks);
  return core::MakeMetricReadingFromDouble(watts, provenance);
}

// The status is shown only until a first good reading exists; from then on a failure shows the old
// value instead. The copy is marked and not the stored reading.
core::MetricReading StaleOrStatus(const EmiChannelState& state, ReadingStatus status,
                                  const core::Provenance& provenance) {
  if (!state.lastGood) return core::MakeMetricReadingWithStatus(status, provenance);
  core::MetricReading reading = *state.lastGood;
  reading.MarkStale();
  return reading;
}

core::MetricReading AdvanceChannel(EmiChannelState& state, const EmiChannel& channel, const Measurements& measurements,
                                   const core::Provenance& provenance) {
  // A unit that we do not know gives no power, and the state is cleared so that no earlier value
  // lingers as stale.
  if (!channel.enabled) {
    state = {};
    return core::MakeMetricReadingWithStatus(ReadingStatus::kUnsupported, provenance);
  }
  // After a failed read the list is empty, so any index ends up here. The last measurement is
  // kept: if passes at 1 and 3 seconds succeed and the one at 2 fails, the next average covers
  // both seconds.
  if (channel.index >= measurements.byChannel.size()) return StaleOrStatus(state, measurements.failure, provenance);

  const emi::Measurement& current = measurements.byChannel[channel.index];
  // Stored before it is checked, so that a counter that started over recovers. With energies of
  // 500, 20 and 30, the second pass has no new value, but the third is measured from 20.
  const std::optional<emi::Measurement> last = std::exchange(state.last, current);
  if (!last) return StaleOrStatus(state, ReadingStatus::kPending, provenance);
  // Unchanged energy is valid and gives 0 watts; unchanged time is not, as there is no interval to
  // divide by.
  if (current.energy < last->energy || current.time <= last->time) {
    return StaleOrStatus(state, ReadingStatus::kFailed, provenance);
  }
  state.lastGood = AveragePower(*last, current, provenance);
  return *state.lastGood;
}

}  // namespace

// Updates a copy of the meters and stores it only at the end. A stopped refresh also leaves its
// time unset, so the next pass tries again.
void WindowsEnergyMeterTelemetryState::RefreshEmiDevices(const std::stop_token& stop, std::int64_t now_ns) {
  const EmiEnumeration found = access_.enumerate(stop);
  std::map<std::string, EmiDevice> meters = meters_;
  std::set<std::string> seen;
  for (const EmiDeviceInterface& location : found.interfaces) {
    if (stop.stop_requested()) return;
    const std::string key = FoldEmiIdentity(location.identity);
    // Identities that differ only in case or in the kind of slash are one meter, and the first
    // interface listed is used.
    if (!seen.insert(key).second) continue;
    const platform::OpenedDevice device = access_.open(location.path);
    if (auto metadata = device.control ? ReadEmiDeviceMetadata(device.control, key) : std::nullopt) {
      meters[key] = {"energy-meter:" + MakeStableIdSlug(key), location, std::move(*metadata)};
    } else if (const auto known = meters.find(key); known != meters.end()) {
      // A known meter that cannot be read just now keeps its metadata, and with it its channel
      // keys, but takes the new path. An unknown one is left out until a later refresh.
      known->second.location = location;
    }
  }
  if (stop.stop_requested()) return;
  // Meters are dropped only when the enumeration was complete; otherwise an absent one may merely
  // have been missed.
  if (found.complete) std::erase_if(meters, [&](const auto& meter) { return !seen.contains(meter.first); });
  meters_ = std::move(meters);
  refreshed_at_ns_ = now_ns;
}

EnergyMeterReadResult WindowsEnergyMeterTelemetryState::Collect(const core::SampleRequest& request, std::int64_t now_ns,
                                                                std::string_view cpu_package_id) {
  const std::stop_token& stop = request.stopToken;
  if (stop.stop_requested()) return {};
  // A clock that has gone back also forces a refresh, which would otherwise wait until the old
  // time plus ten seconds was reached.
  if (!refreshed_at_ns_ || now_ns < *refreshed_at_ns_ || now_ns - *refreshed_at_ns_ >= kRefreshPeriodNs) {
    RefreshEmiDevices(stop, now_ns);
  }

  const core::Provenance provenance = core::MakeProvenance("windows.power.emi", request, now_ns);
  // Built afresh, so that a channel that has gone loses its state, and a stop changes nothing.
  std::map<std::string, EmiChannelState> channels;
  std::vector<EmiChannelReading> readings;
  for (const auto& [key, meter] : meters_) {
    if (stop.stop_requested()) return {};
    const Measurements measurements = ReadMeasurements(access_, meter);
    for (const EmiChannel& channel : meter.metadata.channels) {
      EmiChannelState& state = channels[channel.key];
      if (const auto known = channels_.find(channel.key); known != channels_.end()) state = known->second;
      // No average is taken across a discontinuity. The last good reading stays, so the channel
      // shows it as stale for this pass, or as pending if there is none.
      if (request.discontinuity) state.last.reset();
      // Points into meters_, which must not change until the readings have been published.
      readings.push_back({&meter, &channel, AdvanceChannel(state, channel, measurements, provenance)});
    }
  }
  channels_ = std::move(channels);
  return PublishEmiPowerMetrics(readings, cpu_package_id, request.intervalNs);
}

// Forgets only the starting points of the next differences. The pass after it shows stale or
// pending readings, and the one after that can measure again; the meters are not enumerated anew.
void WindowsEnergyMeterTelemetryState::Reset() {
  for (auto& [key, state] : channels_) state.last.reset();
}

}  // namespace zorv::providers
