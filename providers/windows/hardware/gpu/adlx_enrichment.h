// Clocks, power and temperatures of AMD GPUs. A read calls into the graphics driver, so it runs on a thread of its
// own, and the sampling thread only ever takes the newest finished one.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/model/sample_request.h"
#include "core/sampling/background_read_mailbox.h"

namespace zorv::providers {

enum class AdlxReadStage {
  kNothingRead = 0,
  kNoAmdAdapter = 1,
  kLibraryMissing = 2,
  kEntryPointMissing = 3,
  kInitializeFailed = 4,
  kNoGpuRead = 5,
  kReady = 6,
  kTurnedOff = 7,
  kFaulted = 8,
};

template <typename T>
struct AdlxValue {
  bool supported = false;
  std::optional<T> value;  // absent when the library refused to give it
};

struct AdlxGpuSample {
  std::string pnpString, name;
  bool integrated = false;
  std::int32_t uniqueId = 0;
  AdlxValue<std::int32_t> clockMhz, vramClockMhz;
  AdlxValue<double> temperatureC, hotspotTemperatureC, gpuPowerW, totalBoardPowerW;
};

struct AdlxReadOutcome {
  AdlxReadStage stage = AdlxReadStage::kNothingRead;
  std::int32_t code = 0;  // of ADLXInitialize, when this read called it
  std::vector<AdlxGpuSample> samples;
};

class AmdAdlxClient {
 public:
  virtual ~AmdAdlxClient() = default;
  // One whole read. Reads never overlap.
  virtual AdlxReadOutcome Read() = 0;
};

struct AdlxGpuEnrichment {
  std::string pnpString, name;
  bool integrated = false;
  std::int32_t uniqueId = 0;
  core::UnsignedReading graphicsClock, memoryClock;  // hertz
  core::MetricReading power, temperature, hotspotTemperature;
  std::string powerSource;
};

struct AmdGpuEnrichmentResult {
  std::vector<AdlxGpuEnrichment> gpus;
};

AmdGpuEnrichmentResult BuildAmdGpuEnrichmentResult(const AdlxReadOutcome& outcome, const core::Provenance& provenance);

class AdlxEnrichmentState {
 public:
  explicit AdlxEnrichmentState(std::shared_ptr<AmdAdlxClient> client) : client_(std::move(client)) {}
  AdlxEnrichmentState(const AdlxEnrichmentState&) = delete;
  AdlxEnrichmentState& operator=(const AdlxEnrichmentState&) = delete;
  ~AdlxEnrichmentState() { mailbox_->Close(); }

  // The last finished read. Starts another once a second; never waits.
  AmdGpuEnrichmentResult TakeAdlxEnrichment(const core::SampleRequest& request, std::int64_t now_ns,
                                            bool amd_gpu_present);

  bool IsReadInFlight() const { return mailbox_->IsReadInFlight(); }

 private:
  struct FinishedRead {
    AmdGpuEnrichmentResult result;
    std::int64_t startedAtNs = 0;
  };

  std::shared_ptr<AmdAdlxClient> client_;
  SharedMailbox<FinishedRead> mailbox_ = MakeMailbox<FinishedRead>();
  std::optional<FinishedRead> held_;
};

}  // namespace zorv::providers
