/*
 * Turns one read of the interface table into a network device per row and into the machine's
 * receive and send rates. State is kept by interface identity between passes: the last counter
 * values, the running totals and whether a rate may be computed. Each pass first drops the state
 * of interfaces that have gone, then advances the counters of those present. A failed read
 * publishes failed machine rates, adds no devices and withholds rates from the next good pass.
 */
#include "providers/windows/network_tracker.h"

#include <set>
#include <utility>
#include <vector>

#include "core/model/saturating.h"
#include "core/sampling/counter_rates.h"
#include "core/sampling/reading_sums.h"

namespace zorv::providers {
namespace {

using core::MakeMetricReadingWithStatus;
using core::ReadingStatus;

void DescribeWireless(core::NetworkDetails& details, const NetworkInterfaceRow& row,
                      const core::Provenance& provenance) {
  const bool is_wifi = row.kind == "Wi-Fi";
  // What a missing wireless figure means depends on the interface: on Wi-Fi it may still come,
  // elsewhere it does not apply.
  const core::AbsentReading absent{is_wifi ? ReadingStatus::kPending : ReadingStatus::kNotApplicable, provenance};
  details.networkName = is_wifi ? core::TextReadingOrPending(provenance, row.ssid) : absent;
  details.signalStrengthPct = row.signalPercent ? core::MakeReading(*row.signalPercent, provenance) : absent;
  details.channelFrequencyHz = row.channelFrequencyHz ? core::MakeReading(*row.channelFrequencyHz, provenance) : absent;
}

core::DeviceSnapshot DescribeInterface(const NetworkInterfaceRow& row, std::uint64_t generation,
                                       const core::Provenance& provenance) {
  core::DeviceSnapshot device;
  // The generation is part of the series key, so an interface that goes away and returns can be
  // told from its earlier appearance.
  device.series = {core::DeviceKind::kNetwork, row.identity, generation};
  device.name = row.identity;
  device.description = "Network interface";
  device.utilizationPct = MakeMetricReadingWithStatus(ReadingStatus::kUnsupported, provenance);
  device.capacityBytes = device.usedBytes = device.dedicatedMemoryBytes = device.sharedMemoryBytes =
      MakeMetricReadingWithStatus(ReadingStatus::kNotApplicable, provenance);

  core::NetworkDetails& details = device.networkDetails;
  details.interfaceName = core::TextReadingOrPending(provenance, row.name);
  details.connectionType = core::TextReadingOrPending(provenance, row.kind);
  details.hardwareAddress = core::TextReadingOrPending(provenance, row.macAddress);
  details.ipv4Address = core::TextReadingOrPending(provenance, row.ipv4Address);
  details.ipv6Address = core::TextReadingOrPending(provenance, row.ipv6Address);
  details.isPrimary = core::MakeFlagReadingFromBool(row.isPrimary, provenance);
  // A speed of zero is taken as not known yet, not as a link of zero bits per second.
  details.transmitLinkBitsPerSecond =
      row.linkSpeed != 0 ? core::MakeReading(row.linkSpeed, provenance) : core::MakePendingReading(provenance);
  DescribeWireless(details, row, provenance);
  return device;
}

}  // namespace

// From a last value of 1000, a current 1500 adds 500 and returns 1000. A current 200 after that is
// below the last value, so the counter began again: all 200 are added and nothing is returned,
// because no rate can be drawn across a restart. A changed index counts as a restart even when the
// new value is higher.
std::optional<std::uint64_t> NetworkTracker::Counter::AccumulateCounterDelta(std::uint64_t current,
                                                                             bool index_changed) {
  const std::uint64_t previous = std::exchange(last, current);
  const bool restarted = index_changed || current < previous;
  total = core::SaturatingAdd(total, restarted ? current : current - previous);
  return restarted ? std::nullopt : std::optional(previous);
}

void NetworkTracker::AddTraffic(core::DeviceSnapshot& device, Interface& state, const NetworkInterfaceRow& row,
                                const core::Provenance& provenance) {
  // Both flags are taken and updated once, before either direction advances. If each direction
  // exchanged them itself, the second would see the state already updated by the first.
  const bool index_changed = std::exchange(state.index, row.interfaceIndex) != row.interfaceIndex;
  const bool had_baseline = std::exchange(state.hasBaseline, true);
  const auto advance = [&](Counter& counter, std::uint64_t current) {
    const std::optional<std::uint64_t> previous = counter.AccumulateCounterDelta(current, index_changed);
    // The counter advances even without a baseline, so after a failed read the total still takes
    // in the traffic of the gap while the rate is withheld for one pass.
    return core::RateFromCounters(had_baseline ? previous : std::nullopt, current, provenance.windowNs, provenance);
  };
  device.readRate = advance(state.received, row.receivedBytes);
  device.writeRate = advance(state.sent, row.sentBytes);
  device.networkDetails.rxBytesTotal = core::MakeMetricReadingFromUnsigned(state.received.total, provenance);
  device.networkDetails.txBytesTotal = core::MakeMetricReadingFromUnsigned(state.sent.total, provenance);
}

void NetworkTracker::PublishRows(core::SystemSnapshot& snapshot, const NetworkInterfaceReadResult& read,
                                 const core::SampleRequest& request) {
  const core::Provenance provenance = core::MakeProvenance("windows.network", request, snapshot.steadyTimeNs);
  if (!read.succeeded) {
    // The next difference would span more than one interval, so dividing it by the usual window
    // would overstate the rate.
    ForgetBaselines();
    snapshot.networkRxBytesPerSecond = snapshot.networkTxBytesPerSecond =
        MakeMetricReadingWithStatus(ReadingStatus::kFailed, provenance);
    return;
  }

  std::set<std::string> identities;
  for (const NetworkInterfaceRow& row : read.rows) identities.insert(row.identity);
  const core::AppearanceGenerations& generations = appearances_.AssignAppearanceGenerations(identities);
  // The total goes with the entry. An interface that returns starts again from whatever its
  // counter then shows.
  std::erase_if(interfaces_, [&](const auto& entry) { return !identities.contains(entry.first); });

  std::vector<core::MetricReading> receive_rates, send_rates;
  for (const NetworkInterfaceRow& row : read.rows) {
    core::DeviceSnapshot& device =
        snapshot.devices.emplace_back(DescribeInterface(row, generations.at(row.identity), provenance));
    // An identity seen for the first time gets a fresh state here, with no baseline, so its first
    // pass has a total but no rate.
    AddTraffic(device, interfaces_[row.identity], row, provenance);
    receive_rates.push_back(device.readRate);
    send_rates.push_back(device.writeRate);
  }
  snapshot.networkRxBytesPerSecond = core::SumMetricReadings(receive_rates, provenance);
  snapshot.networkTxBytesPerSecond = core::SumMetricReadings(send_rates, provenance);
}

void NetworkTracker::ForgetBaselines() {
  // The last values stay, because the totals still need them for the next difference.
  for (auto& [identity, state] : interfaces_) state.hasBaseline = false;
}

}  // namespace zorv::providers
