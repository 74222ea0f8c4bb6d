/*
 * Loads nvml.dll, reads the clocks, power and temperature of the GPUs it lists, and looks up which
 * handle belongs to which bus id. A read binds the library if needed, then collects the devices,
 * then the handles. Calls into the library's functions go through Call, which runs them under one
 * fault latch; after a fault the whole result is dropped and the library stays loaded but unused.
 * Nothing here takes a lock, so the caller has to keep reads apart.
 */
#include "providers/windows/hardware/gpu/nvml_binding.h"

#include <memory>
#include <string_view>
#include <tuple>

#include "core/model/clock.h"
#include "platform/fault_guard.h"
#include "platform/late_bound.h"

namespace zorv::providers {
namespace {

namespace nvml = platform::nvml;
using core::ReadingStatus;

// Starts as a failure, so a value that was not filled in cannot pass for a real zero.
struct NvmlValue {
  nvml::Result result = nvml::Result::kUnknown;
  std::uint32_t number = 0;

  bool Succeeded() const { return result == nvml::Result::kSuccess; }
};

// Keeps apart what the GPU cannot report, what this process may not see, and the rest, which
// includes kUnknown from a call that did not complete.
core::AbsentReading FailureReading(nvml::Result result, const core::Provenance& provenance) {
  if (result == nvml::Result::kNotSupported) return {ReadingStatus::kUnsupported, provenance};
  if (result == nvml::Result::kNoPermission) return {ReadingStatus::kAccessDenied, provenance};
  return {ReadingStatus::kFailed, provenance};
}

// The ULL factor makes the product 64 bits wide. A clock of 10,501 MHz is 10,501,000,000 Hz, which
// would overflow 32 bits.
core::UnsignedReading ClockReading(NvmlValue megahertz, const core::Provenance& provenance) {
  if (!megahertz.Succeeded()) return FailureReading(megahertz.result, provenance);
  return core::MakeMetricReadingFromUnsigned(megahertz.number * 1'000'000ULL, provenance);
}

// Divides by the number of raw units in one reported unit: 285,500 mW with 1000 gives 285.5 W.
core::MetricReading ScaledReading(NvmlValue value, double units_in_one, const core::Provenance& provenance) {
  if (!value.Succeeded()) return FailureReading(value.result, provenance);
  return core::MakeMetricReadingFromDouble(value.number / units_in_one, provenance);
}

// A GPU that is just waking can report hundreds of watts more than it could ever draw.
bool IsPowerImplausible(NvmlValue usage, NvmlValue limit) {
  // With a limit of 450,000 mW, a usage of 1,800,000 still passes and 1,800,001 does not. A limit
  // of zero or a failed one gives nothing to compare with, so the usage is kept.
  return usage.Succeeded() && limit.Succeeded() && limit.number != 0 && usage.number > limit.number * 4ULL;
}

bool ResolveNvmlSymbols(HMODULE module, nvml::Functions& api) {
  using platform::BindExport;
  // This export is optional, so its result is ignored; ReadDevices checks the pointer before using
  // it. Those below are required, and one missing makes the library unusable.
  BindExport(module, "nvmlDeviceGetHandleByPciBusId_v2", api.getHandleByPciBusId);
  return BindExport(module, "nvmlInit_v2", api.init) &&       //
         BindExport(module, "nvmlShutdown", api.shutdown) &&  //
         BindExport(module, "nvmlErrorString", api.errorString) &&
         BindExport(module, "nvmlDeviceGetCount_v2", api.getCount) &&
         BindExport(module, "nvmlDeviceGetHandleByIndex_v2", api.getHandleByIndex) &&
         BindExport(module, "nvmlDeviceGetName", api.getName) &&
         BindExport(module, "nvmlDeviceGetClockInfo", api.getClockInfo) &&
         BindExport(module, "nvmlDeviceGetMaxClockInfo", api.getMaxClockInfo) &&
         BindExport(module, "nvmlDeviceGetPowerUsage", api.getPowerUsage) &&
         BindExport(module, "nvmlDeviceGetEnforcedPowerLimit", api.getEnforcedPowerLimit) &&
         BindExport(module, "nvmlDeviceGetTemperature", api.getTemperature);
}

class NvmlBinding {
 public:
  NvmlBinding() = default;
  // A copy would shut down and unload the same library a second time.
  NvmlBinding(const NvmlBinding&) = delete;
  NvmlBinding& operator=(const NvmlBinding&) = delete;
  ~NvmlBinding() {
    // Shutdown has to come before unloading, since its code lies in the module.
    if (initialised_) Call(api_.shutdown);
    Unload();
  }

  NvidiaGpuEnrichmentResult ReadNvmlEnrichment(const core::Provenance& provenance,
                                               const std::vector<std::string>& bus_ids) {
    const std::int64_t start_ns = core::SteadyNowNs();
    NvidiaGpuEnrichmentResult result;
    // If binding fails, the result keeps its default status, kUnusable, and has no devices.
    if (BindNvml()) result = ReadDevices(provenance, bus_ids);
    // A fault can strike halfway through the devices, so what was collected before it is thrown
    // away. The flag tells NvmlEnrichmentState to start no more reads.
    if (latch_.Faulted()) result = {.libraryFaulted = true};
    result.readDurationNs = core::SteadyNowNs() - start_ns;
    return result;
  }

 private:
  // The result stays kUnknown if the function faults before it returns, so callers see a fault as
  // an ordinary failure and need no check of their own.
  template <typename Function, typename... Arguments>
  nvml::Result Call(Function* function, Arguments... arguments) {
    nvml::Result result = nvml::Result::kUnknown;
    latch_.Run([&] { result = function(arguments...); });
    return result;
  }

  // Fits the functions that return one 32-bit number through their last parameter.
  template <typename Function, typename... Arguments>
  NvmlValue Get(Function* function, Arguments... arguments) {
    NvmlValue value;
    value.result = Call(function, arguments..., &value.number);
    return value;
  }

  // The key is an index or a bus id string, depending on the function. Null stands for a failed
  // lookup.
  template <typename Function, typename Key>
  nvml::Device FindDevice(Function* function, Key key) {
    nvml::Device device = nullptr;
    return Call(function, key, &device) == nvml::Result::kSuccess ? device : nullptr;
  }

  bool BindNvml() {
    if (latch_.Faulted()) return false;
    if (initialised_) return true;
    module_ = platform::LoadSystemLibrary(L"nvml.dll");
    // The exports must be resolved before init can be called. A failure is not remembered: the
    // module is released, and the next read tries again from the start.
    initialised_ = ResolveNvmlSymbols(module_.Get(), api_) && Call(api_.init) == nvml::Result::kSuccess;
    if (!initialised_) Unload();
    return initialised_;
  }

  // Unloading runs the library's code too, so one that has faulted stays.
  void Unload() {
    // Detach gives up ownership without unloading, which leaves Reset nothing to free.
    if (latch_.Faulted()) std::ignore = module_.Detach();
    module_.Reset();
  }

  NvidiaGpuEnrichmentResult ReadDevices(const core::Provenance& provenance, const std::vector<std::string>& bus_ids) {
    // More GPUs than a machine can hold is a count that cannot be trusted.
    constexpr std::uint32_t kMostDevices = 64;
    const NvmlValue count = Get(api_.getCount);
    if (!count.Succeeded() || count.number > kMostDevices) return {.status = NvmlStatus::kCountFailed};
    NvidiaGpuEnrichmentResult result{.pciBusIdLookupAvailable = api_.getHandleByPciBusId != nullptr,
                                     .status = NvmlStatus::kCollected};
    for (std::uint32_t index = 0; index < count.number; ++index) {
      // A GPU without a handle is skipped, so a position in devices can differ from the library's
      // own index.
      if (const nvml::Device device = FindDevice(api_.getHandleByIndex, index)) {
        result.devices.push_back(ReadDevice(device, provenance));
      }
    }
    if (!result.pciBusIdLookupAvailable) return result;
    for (const std::string& bus_id : bus_ids) {
      if (const nvml::Device device = FindDevice(api_.getHandleByPciBusId, bus_id.c_str())) {
        // A bus id the library does not know gets no entry, and a repeated one keeps its first
        // handle.
        result.handlesByPciBusId.try_emplace(bus_id, device);
      }
    }
    return result;
  }

  std::string ReadName(nvml::Device device) {
    constexpr std::uint32_t kSize = 64;
    // One byte more than the library is told about, so the text ends in a zero even if all 64 are
    // filled.
    char name[kSize + 1] = {};
    return Call(api_.getName, device, &name[0], kSize) == nvml::Result::kSuccess ? name : "";
  }

  NvmlDeviceEnrichment ReadDevice(nvml::Device device, const core::Provenance& provenance) {
    constexpr double kMilliwattsInWatt = 1000;
    NvmlDeviceEnrichment entry{
        .device = device,
        .name = ReadName(device),
        .graphicsClock = ClockReading(Get(api_.getClockInfo, device, nvml::Clock::kGraphics), provenance),
        .maxGraphicsClock = ClockReading(Get(api_.getMaxClockInfo, device, nvml::Clock::kGraphics), provenance),
        .memoryClock = ClockReading(Get(api_.getClockInfo, device, nvml::Clock::kMemory), provenance),
        .maxMemoryClock = ClockReading(Get(api_.getMaxClockInfo, device, nvml::Clock::kMemory), provenance),
    };
    NvmlValue usage = Get(api_.getPowerUsage, device);
    const NvmlValue limit = Get(api_.getEnforcedPowerLimit, device);
    // The emptied usage becomes a kFailed reading instead of an absurd number; the limit is still
    // reported.
    if (IsPowerImplausible(usage, limit)) usage = {};
    entry.power = ScaledReading(usage, kMilliwattsInWatt, provenance);
    entry.powerLimit = ScaledReading(limit, kMilliwattsInWatt, provenance);
    entry.temperature = ScaledReading(Get(api_.getTemperature, device, nvml::Sensor::kDie), 1, provenance);
    return entry;
  }

  platform::OwnedLibrary module_;
  nvml::Functions api_;
  platform::FaultLatch latch_;
  // Apart from init itself, the pointers in api_ may be called only while this is true, because a
  // failed bind unloads the module they point into.
  bool initialised_ = false;
};

}  // namespace

// std::function needs something it can copy, and the binding cannot be copied, so copies of the
// reader share one through the pointer. Nothing is loaded yet.
NvmlReader MakeNvmlReader() {
  return std::bind_front(&NvmlBinding::ReadNvmlEnrichment, std::make_shared<NvmlBinding>());
}

}  // namespace zorv::providers
