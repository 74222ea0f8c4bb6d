// The thread on which everything about the lamps that can block is done: listing disks and reading their counters.
// Its methods are for the user-interface thread, and only the destructor waits. Includes no Windows header.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/diskspace/lights/disk_light_source.h"
#include "host/diskspace/lights/physical_disk_info.h"

namespace zorv::host {

struct DiskLightDevice {
  std::string id;
  std::vector<std::wstring> volumePaths;
};

struct DiskActivitySample {
  std::string id;
  DiskByteCounters counters;
  std::uint64_t tick = 0;  // milliseconds
};

// The worker may outlive the sampler, so these must own all that they use.
struct DiskLightSystem {
  std::unique_ptr<DiskLightSource> source;
  std::function<std::vector<PhysicalDiskInfo>()> enumerate;
  std::function<std::uint64_t()> nowMs;
};

class DiskLightSampler {
 public:
  // `notify` says that there is something to take; false means that it could not. It is not called again until
  // something was taken, and never after Stop.
  DiskLightSampler(DiskLightSystem system, std::function<bool()> notify);
  DiskLightSampler(const DiskLightSampler&) = delete;
  DiskLightSampler& operator=(const DiskLightSampler&) = delete;
  // Leaves behind a worker that is stuck in a device for more than a quarter of a second.
  ~DiskLightSampler();

  void SetDevices(std::vector<DiskLightDevice> devices);
  // False while the same is already asked for or being done.
  bool RequestSample();
  bool RequestEnumeration();
  // From the request for an enumeration until it is taken.
  bool IsBusy() const;

  std::optional<std::vector<PhysicalDiskInfo>> TakeEnumeration();
  std::vector<DiskActivitySample> TakeSamples();  // the newest only

  void Stop();

 private:
  struct State;
  class Worker;

  std::shared_ptr<State> state_;
  std::thread worker_;
};

}  // namespace zorv::host
