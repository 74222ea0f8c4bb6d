// How the sources of a snapshot are doing, and what the platform can do at all.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace zorv::core {

enum class ProviderState { kHealthy = 0, kDegraded = 1, kUnavailable = 2, kRestarting = 3 };

struct ProviderStatusRow {
  std::string providerId;
  ProviderState state = ProviderState::kHealthy;
  std::uint64_t lastGoodGeneration = 0;
  std::int64_t lastGoodSteadyNs = 0;
  std::int64_t nativeError = 0;
  std::uint32_t consecutiveFailures = 0;
  std::uint64_t sampleDurationNs = 0;
  std::uint64_t droppedEvents = 0;
  std::uint64_t dataAgeNs = 0;
  std::string diagnostic;  // one line, for people
};

enum class Availability { kAvailable = 0, kLimited = 1, kUnavailable = 2, kNotApplicable = 3, kAccessDenied = 4 };

struct CapabilityEntry {
  Availability availability = Availability::kUnavailable;
  std::string mechanism;

  bool operator==(const CapabilityEntry&) const = default;
};

using CapabilityCatalogue = std::map<std::string, CapabilityEntry, std::less<>>;

}  // namespace zorv::core
