// Clocks, power and temperature of NVIDIA GPUs. A read may have to wake a sleeping GPU, so it runs on a thread of its
// own, and the sampling thread only ever takes the newest finished one.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/model/sample_request.h"
#include "core/sampling/background_read_mailbox.h"
#include "platform/abi/nvml.h"

namespace zorv::providers {

struct NvmlDeviceEnrichment {
  platform::nvml::Device device = nullptr;  // only ever compared
  std::string name;
  core::UnsignedReading graphicsClock, maxGraphicsClock, memoryClock, maxMemoryClock;  // hertz
  core::MetricReading power, powerLimit, temperature;
};

enum class NvmlStatus { kCollected = 0, kUnusable = 1, kCountFailed = 2 };

struct NvidiaGpuEnrichmentResult {
  std::vector<NvmlDeviceEnrichment> devices;
  std::map<std::string, platform::nvml::Device> handlesByPciBusId;
  bool pciBusIdLookupAvailable = false;
  NvmlStatus status = NvmlStatus::kUnusable;
  std::int64_t readDurationNs = 0;
  bool libraryFaulted = false;  // and will not be called again in this run
};

// One whole read. Each copy shares ownership of the library, which therefore outlives a read that hangs.
using NvmlReader = std::function<NvidiaGpuEnrichmentResult(const core::Provenance& provenance,
                                                           const std::vector<std::string>& bus_ids)>;

class NvmlEnrichmentState {
 public:
  explicit NvmlEnrichmentState(NvmlReader read) : read_(std::move(read)) {}
  NvmlEnrichmentState(const NvmlEnrichmentState&) = delete;
  NvmlEnrichmentState& operator=(const NvmlEnrichmentState&) = delete;
  ~NvmlEnrichmentState() { mailbox_->Close(); }

  // The last finished read, valid until the next call. Starts another when one is due; never waits.
  const NvidiaGpuEnrichmentResult& TakeNvmlEnrichment(const core::SampleRequest& request, std::int64_t now_ns,
                                                      std::vector<std::string> bus_ids);

  bool IsReadInFlight() const { return mailbox_->IsReadInFlight(); }

 private:
  struct FinishedRead {
    NvidiaGpuEnrichmentResult result;
    std::int64_t startedAtNs = 0;
  };

  bool IsReadDue(std::int64_t now_ns) const;

  NvmlReader read_;
  SharedMailbox<FinishedRead> mailbox_ = MakeMailbox<FinishedRead>();
  FinishedRead held_;
};

}  // namespace zorv::providers
