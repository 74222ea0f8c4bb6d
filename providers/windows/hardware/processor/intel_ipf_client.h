// What the sampling thread sees of Intel Dynamic Tuning: copies of what a worker learned, never the library itself.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zorv::providers {

enum class IpfClientState : std::uint32_t {
  kNotTried = 0,
  kNotIntel = 1,
  kNotInstalled = 2,
  kLoadFailed = 3,
  kNoEntryPoint = 4,
  kRefused = 5,
  kNoSession = 6,
  kNoParticipants = 7,
  kNoTemperatures = 8,
  kReading = 9,
  kDisabled = 10,
  kFaulted = 11,
  kWorkerFailed = 12,  // our own worker ended by an exception
};

// Whether nothing will change the state again in this run.
constexpr bool IsFinalIpfState(IpfClientState state) {
  using enum IpfClientState;
  return state != kNotTried && state != kNoSession && state != kNoParticipants && state != kNoTemperatures &&
         state != kReading;
}

inline constexpr std::uint64_t kIpfNoHandle = ~std::uint64_t{0};

// A participant (the processor, a sensor), or one of its domains with the participant's fields repeated.
struct IpfParticipantRecord {
  std::uint64_t participantId = 0;
  std::uint64_t domainId = kIpfNoHandle;
  std::string name;
  std::string description;
  std::string path;
  std::uint32_t participantType = 0;
  std::string domainName;
  std::uint32_t domainType = 0;
};

enum class IpfDomainClass { kIgnored, kPackage, kProcessor, kIntegratedGraphics, kBoardSensor };

constexpr IpfDomainClass ClassifyIpfDomain(const IpfParticipantRecord& record) {
  constexpr std::uint32_t kBoard = 0, kCpu = 1;
  constexpr struct {
    std::uint32_t participantType, domainType;
    IpfDomainClass domainClass;
  } kClasses[] = {
      {kCpu, 9, IpfDomainClass::kPackage},
      {kCpu, 0, IpfDomainClass::kProcessor},
      {kCpu, 1, IpfDomainClass::kIntegratedGraphics},
      {kBoard, 3, IpfDomainClass::kBoardSensor},
      {kBoard, 14, IpfDomainClass::kBoardSensor},
      {kBoard, 18, IpfDomainClass::kBoardSensor},
  };
  for (const auto& row : kClasses) {
    if (row.participantType == record.participantType && row.domainType == record.domainType) return row.domainClass;
  }
  return IpfDomainClass::kIgnored;
}

class IntelIpfClient {
 public:
  virtual ~IntelIpfClient() = default;

  // Starts the worker if it may run and has not yet, and tells how its last cycle went.
  virtual IpfClientState Start() = 0;
  // The records that have a domain.
  virtual std::vector<IpfParticipantRecord> Participants() = 0;
  // In tenths of a kelvin.
  virtual std::optional<std::uint32_t> Temperature(std::uint64_t participant_id, std::uint64_t domain_id) = 0;
  virtual void Stop() = 0;
};

// Tenths of a kelvin, by participant and domain.
using IpfTemperatures = std::map<std::pair<std::uint64_t, std::uint64_t>, std::uint32_t>;

struct IpfPoll {
  IpfClientState state;
  IpfTemperatures temperatures;
};

// Waits for the time given; false when the worker is to stop.
using IpfPause = std::function<bool(std::chrono::milliseconds)>;
// One cycle of the worker: connects as far as that is still to do, then polls.
using IpfCycle = std::function<IpfPoll(const IpfPause& pause)>;
IpfPoll RunIpfCycle(const IpfPause& pause);

std::unique_ptr<IntelIpfClient> MakeRealIntelIpfClient(IpfCycle cycle = RunIpfCycle);

}  // namespace zorv::providers
