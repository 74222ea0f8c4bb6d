/*
 * Reads the metrics of AMD GPUs through the vendor's ADLX library, with every call into it made
 * behind a fault latch. Read loads and initializes the library when that has not succeeded yet,
 * walks its GPU list and gathers one sample per GPU. The small call helpers turn a refusal or a
 * fault into an absent value, so the reading code needs no fault handling in between. Once the
 * latch is set, Read gives no samples, and the destructor neither terminates nor unloads the
 * library.
 */
#include "providers/windows/hardware/gpu/adlx_client.h"

#include <windows.h>

#include <array>
#include <string_view>
#include <tuple>
#include <type_traits>

#include "core/model/printf.h"
#include "platform/abi/adlx.h"
#include "platform/environment.h"
#include "platform/late_bound.h"
#include "providers/windows/hardware/telemetry_log.h"

namespace zorv::providers {
namespace {

namespace adlx = platform::adlx;

std::string AdlxResultName(adlx::Result result) {
  // The position in the array is the result's number, so the order must not change. A negative
  // result becomes a huge index in the cast and falls under "out of range".
  static constexpr std::array kNames = {"ADLX_OK",
                                        "ADLX_ALREADY_ENABLED",
                                        "ADLX_ALREADY_INITIALIZED",
                                        "ADLX_FAIL",
                                        "ADLX_INVALID_ARGS",
                                        "ADLX_BAD_VER",
                                        "ADLX_UNKNOWN_INTERFACE",
                                        "ADLX_TERMINATED",
                                        "ADLX_ADL_INIT_ERROR",
                                        "ADLX_NOT_FOUND",
                                        "ADLX_INVALID_OBJECT",
                                        "ADLX_ORPHAN_OBJECTS",
                                        "ADLX_NOT_SUPPORTED",
                                        "ADLX_PENDING_OPERATION",
                                        "ADLX_GPU_INACTIVE",
                                        "ADLX_GPU_IN_USE",
                                        "ADLX_TIMEOUT_OPERATION",
                                        "ADLX_NOT_ACTIVE",
                                        "ADLX_RESET_NEEDED"};
  const auto index = static_cast<std::size_t>(result);
  return index < kNames.size() ? kNames[index] : "ADLX result out of range";
}

// Gives an ADLX object back through the same latch as the calls, so after a fault nothing is
// released any more. The latch must outlive every pointer that holds this.
struct AdlxReleaser {
  platform::FaultLatch* latch;

  void operator()(adlx::Counted* object) const {
    latch->Run([&] { adlx::kRelease(object); });
  }
};

template <typename Object>
using AdlxPtr = std::unique_ptr<Object, AdlxReleaser>;

// Each call is guarded by itself, so that a fault never has to unwind through our own frames. Once the latch is set
// every call fails without being made, and the read simply runs out.
class RealAmdAdlxClient final : public AmdAdlxClient {
 public:
  explicit RealAmdAdlxClient(platform::FaultLatch& latch) : latch_(latch) {}
  ~RealAmdAdlxClient() override;

  AdlxReadOutcome Read() override;

 private:
  AdlxReadStage LoadAdlx(adlx::Result& code);
  std::vector<AdlxGpuSample> ReadGpus();
  std::optional<AdlxGpuSample> ReadAdlxGpuMetrics(adlx::Monitoring* monitoring, adlx::Gpu* gpu);

  // The failures that follow from a fault would only mislead.
  void Log(std::string_view line) const {
    if (!latch_.Faulted()) AppendTelemetryLogLine(kAmdAdlxLog, line);
  }

  template <typename Function, typename... Arguments>
  adlx::Result Call(Function function, Arguments... arguments) {
    // Starts as a failure, because a call that faults or is never made leaves it untouched.
    adlx::Result result = adlx::kFail;
    latch_.Run([&] { result = function(arguments...); });
    return result;
  }

  // For a function whose last argument receives the value.
  template <typename Value, typename Function, typename... Arguments>
  std::optional<Value> Get(Function function, Arguments... arguments) {
    Value value{};
    return adlx::Succeeded(Call(function, arguments..., &value)) ? std::optional(value) : std::nullopt;
  }

  template <typename Object, typename Function, typename... Arguments>
  AdlxPtr<Object> GetObjectOf(Function function, Arguments... arguments) {
    // A refused call gives an empty pointer, and so does a success that delivered null. Callers
    // need to test only the pointer.
    return {Get<Object*>(function, arguments...).value_or(nullptr), {&latch_}};
  }

  template <typename Function, typename... Arguments>
  std::optional<std::string> GetText(Function function, Arguments... arguments) {
    const char* pointer = Get<const char*>(function, arguments...).value_or(nullptr);
    std::string_view text;
    // Measuring the text reads the library's own memory, so it happens behind the latch as well.
    // The string returned is a copy and does not depend on the object that lent the pointer.
    if (!pointer || !latch_.Run([&] { text = pointer; })) return {};
    return std::string(text);
  }

  template <typename Value>
  AdlxValue<Value> GetMetric(const adlx::Metric<Value>& metric, adlx::MetricsSupport* support, adlx::Metrics* metrics) {
    // Keeps two kinds of absence apart: a metric that is not supported stays false and empty,
    // while one that is supported but refused becomes true with no value. The readings built later
    // report them differently.
    if (!Get<bool>(metric.isSupported, support).value_or(false)) return {};
    return {true, Get<Value>(metric.read, metrics)};
  }

  // For the list functions that return their number directly instead of a result code. A fault
  // gives 0, which reads as an empty list or ends a loop.
  std::uint32_t GetBound(adlx::Method<adlx::GpuList, std::uint32_t> bound, adlx::GpuList* list) {
    std::uint32_t value = 0;
    latch_.Run([&] { value = bound(list); });
    return value;
  }

  platform::FaultLatch& latch_;
  // Looked up once, at construction, so changing the variable later has no effect on this client.
  const bool turned_off_ = platform::IsEnvironmentSwitchOn(L"ZORV_DISABLE_AMD_ADLX");
  // Kept between reads, also when initialization fails. It is unloaded after the destructor's
  // body, unless that has detached it.
  platform::OwnedLibrary module_;
  adlx::Terminate* terminate_ = nullptr;
  adlx::System* system_ = nullptr;  // once set, ADLXTerminate is owed
};

RealAmdAdlxClient::~RealAmdAdlxClient() {
  if (system_ && !latch_.Faulted()) {
    // Termination has to come before the library is unloaded. The call runs before Log does, so if
    // it faults, Log stays silent and the line below reports it instead.
    Log("ADLXTerminate -> " + AdlxResultName(Call(terminate_)));
    if (latch_.Faulted()) AppendTelemetryLogLine(kAmdAdlxLog, "ADLXTerminate faulted; amdadlx64.dll stays loaded");
  }
  // Unloading runs the library's code too.
  if (latch_.Faulted()) std::ignore = module_.Detach();
}

AdlxReadOutcome RealAmdAdlxClient::Read() {
  if (turned_off_) return {AdlxReadStage::kTurnedOff};
  if (latch_.Faulted()) return {AdlxReadStage::kFaulted};

  AdlxReadOutcome outcome;
  outcome.stage = LoadAdlx(outcome.code);
  if (outcome.stage == AdlxReadStage::kReady) {
    Log("read: library ready");
    outcome.samples = ReadGpus();
    // Ready therefore always comes with at least one sample.
    if (outcome.samples.empty()) outcome.stage = AdlxReadStage::kNoGpuRead;
  }
  // A fault may strike at any point of the read, so it overrides whatever stage was reached and
  // discards the samples gathered before it.
  if (latch_.Faulted()) {
    // Written directly, since Log drops its lines once the latch is set.
    AppendTelemetryLogLine(kAmdAdlxLog, "ADLX faulted (" + platform::DescribeVendorFault(latch_.Fault()) +
                                            "); it is not called again in this run");
    return {AdlxReadStage::kFaulted};
  }
  for (const AdlxGpuSample& gpu : outcome.samples) {
    // An absent value is logged as 0, so a zero in this line does not prove that the GPU reported
    // one.
    Log(core::Printf("read: %s %s temperature %f power %f board %f clock %d", gpu.name.c_str(), gpu.pnpString.c_str(),
                     gpu.temperatureC.value.value_or(0), gpu.gpuPowerW.value.value_or(0),
                     gpu.totalBoardPowerW.value.value_or(0), gpu.clockMhz.value.value_or(0)));
  }
  return outcome;
}

AdlxReadStage RealAmdAdlxClient::LoadAdlx(adlx::Result& code) {
  // Only a successful initialization ends the attempts; after a failure, the next read tries
  // again.
  if (system_) return AdlxReadStage::kReady;
  if (!module_) module_ = platform::LoadSystemLibrary(L"amdadlx64.dll");
  if (!module_) {
    // The error number belongs to the load just above, so nothing that could change it may be put
    // in between.
    Log(core::Printf("amdadlx64.dll did not load from the system directory; Win32 error %lu", GetLastError()));
    return AdlxReadStage::kLibraryMissing;
  }

  auto* const initialize = platform::FindExport<adlx::Initialize>(module_.Get(), "ADLXInitialize");
  // The terminate function is bound before initialization runs, so a library that has been started
  // can also be shut down.
  if (!initialize || !platform::BindExport(module_.Get(), "ADLXTerminate", terminate_)) {
    Log("amdadlx64.dll lacks ADLXInitialize or ADLXTerminate");
    return AdlxReadStage::kEntryPointMissing;
  }
  // The version serves only the log; without this export the read goes on.
  if (auto* const query_version = platform::FindExport<adlx::QueryVersion>(module_.Get(), "ADLXQueryVersion")) {
    if (const auto version = GetText(query_version)) Log("amdadlx64.dll version " + *version);
  }

  adlx::System* system = nullptr;
  code = Call(initialize, adlx::kVersion1, &system);
  Log("ADLXInitialize(1.0.0.0) -> " + AdlxResultName(code));
  // A success that delivered no system object still counts as a failed initialization.
  if (adlx::Succeeded(code)) system_ = system;
  return system_ ? AdlxReadStage::kReady : AdlxReadStage::kInitializeFailed;
}

std::vector<AdlxGpuSample> RealAmdAdlxClient::ReadGpus() {
  // More GPUs than a machine can hold is a list that cannot be trusted.
  constexpr std::uint32_t kMostGpus = 64;
  const auto list = GetObjectOf<adlx::GpuList>(adlx::kGetGpus, system_);
  // A refused list counts as size 0, so the next test covers it too.
  const std::uint32_t size = list ? GetBound(adlx::kSize, list.get()) : 0;
  if (size == 0) return {};
  if (size > kMostGpus) {
    Log(core::Printf("GetGPUs listed %u GPUs, more than %u; none is read", size, kMostGpus));
    return {};
  }
  const auto monitoring = GetObjectOf<adlx::Monitoring>(adlx::kGetPerformanceMonitoringServices, system_);
  if (!monitoring) {
    Log("GetPerformanceMonitoringServices refused");
    return {};
  }

  std::vector<AdlxGpuSample> samples;
  const std::uint32_t begin = GetBound(adlx::kBegin, list.get());
  // The list need not start at 0, so the indexes run from its own begin. The end is asked for
  // again in each round: after a fault it reads as 0 and stops the loop. The distance from begin
  // caps the rounds at 64, even if the end turns out wild.
  for (std::uint32_t index = begin; index < GetBound(adlx::kEnd, list.get()) && index - begin < kMostGpus; ++index) {
    const auto gpu = GetObjectOf<adlx::Gpu>(adlx::kAt, list.get(), index);
    // One GPU that cannot be fetched does not cost the others their samples.
    if (!gpu) continue;
    if (auto sample = ReadAdlxGpuMetrics(monitoring.get(), gpu.get())) samples.push_back(std::move(*sample));
  }
  return samples;
}

std::optional<AdlxGpuSample> RealAmdAdlxClient::ReadAdlxGpuMetrics(adlx::Monitoring* monitoring, adlx::Gpu* gpu) {
  // Identity fields that are refused fall back to empty text, not integrated, and id 0; they do
  // not drop the GPU.
  AdlxGpuSample sample{
      .pnpString = GetText(adlx::kPnpString, gpu).value_or(""),
      .name = GetText(adlx::kName, gpu).value_or(""),
      .integrated = Get<std::int32_t>(adlx::kType, gpu) == adlx::kIntegratedGpuType,
      .uniqueId = Get<std::int32_t>(adlx::kUniqueId, gpu).value_or(0),
  };
  // Without the support object or the metrics object there is nothing to read, so the GPU is left
  // out whole. A single metric refused further down leaves only its own field without a value.
  const auto support = GetObjectOf<adlx::MetricsSupport>(adlx::kGetSupportedGpuMetrics, monitoring, gpu);
  if (!support) {
    Log("GetSupportedGPUMetrics refused for " + sample.name);
    return {};
  }
  const auto metrics = GetObjectOf<adlx::Metrics>(adlx::kGetCurrentGpuMetrics, monitoring, gpu);
  if (!metrics) {
    Log("GetCurrentGPUMetrics refused for " + sample.name);
    return {};
  }
  sample.clockMhz = GetMetric(adlx::kClockMhz, support.get(), metrics.get());
  sample.vramClockMhz = GetMetric(adlx::kVramClockMhz, support.get(), metrics.get());
  sample.temperatureC = GetMetric(adlx::kTemperatureC, support.get(), metrics.get());
  sample.hotspotTemperatureC = GetMetric(adlx::kHotspotTemperatureC, support.get(), metrics.get());
  sample.gpuPowerW = GetMetric(adlx::kPowerW, support.get(), metrics.get());
  sample.totalBoardPowerW = GetMetric(adlx::kTotalBoardPowerW, support.get(), metrics.get());
  return sample;
}

}  // namespace

platform::FaultLatch& AdlxFaultLatch() {
  static platform::FaultLatch latch;
  return latch;
}

std::shared_ptr<AmdAdlxClient> MakeAmdAdlxClient(platform::FaultLatch& latch) {
  return std::make_shared<RealAmdAdlxClient>(latch);
}

}  // namespace zorv::providers
