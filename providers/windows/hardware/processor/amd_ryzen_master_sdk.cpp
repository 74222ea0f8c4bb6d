/*
 * Finds AMD's Ryzen Master Monitoring SDK through the registry, opens its CPU device and reads the
 * processor's parameters from it. Read first makes sure that opening was tried, then asks the
 * device, and returns the latest status with the parameters. A mutex guards the device and the
 * status, and calls into the SDK run under a fault latch that, once tripped, ends both opening and
 * reading. Failures to open are retried at intervals and written to the log.
 */
#include "providers/windows/hardware/processor/amd_ryzen_master_sdk.h"

#include <windows.h>

#include <string>
#include <string_view>
#include <tuple>

#include "core/model/clock.h"
#include "core/model/printf.h"
#include "platform/environment.h"
#include "platform/late_bound.h"
#include "providers/windows/hardware/period.h"
#include "providers/windows/hardware/processor/vendor_library.h"
#include "providers/windows/hardware/telemetry_log.h"

namespace zorv::providers {
namespace {

namespace amd = platform::ryzen_master;
using enum RyzenMasterState;

// Spaces out attempts to open the SDK; reads from an open device are not held back by it.
constexpr std::int64_t kRetryPeriodNs = 10 * core::kNsPerSecond;

void Log(std::string_view text) { AppendTelemetryLogLine(kAmdTelemetryLog, text); }

// Asks for no more rights than connecting and querying. States other than running, such as a
// service still starting, count as kStopped.
RyzenMasterDriver QueryRyzenMasterDriverService() {
  using OwnedService = platform::Owned<SC_HANDLE, CloseServiceHandle>;
  const OwnedService manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
  if (!manager) return RyzenMasterDriver::kUnknown;
  const OwnedService service(OpenServiceW(manager.Get(), L"AMDRyzenMasterDriverV32", SERVICE_QUERY_STATUS));
  if (!service) {
    // Only this error proves that the service is absent. Others, such as denied access, leave the
    // answer unknown.
    const bool absent = GetLastError() == ERROR_SERVICE_DOES_NOT_EXIST;
    return absent ? RyzenMasterDriver::kNotInstalled : RyzenMasterDriver::kUnknown;
  }
  SERVICE_STATUS status{};
  if (!QueryServiceStatus(service.Get(), &status)) return RyzenMasterDriver::kUnknown;
  return status.dwCurrentState == SERVICE_RUNNING ? RyzenMasterDriver::kRunning : RyzenMasterDriver::kStopped;
}

// Takes the error as a parameter because the queries made here can overwrite the thread's last
// error.
RyzenMasterStatus DiagnoseFailedInit(DWORD error) {
  const RyzenMasterStatus status{kInitFailed, platform::IsProcessElevated(), QueryRyzenMasterDriverService()};
  Log(core::Printf("IPlatform::Init failed; elevated=%s; Win32 error=%lu; driver service=%d",
                   status.elevated ? "true" : "false", error, static_cast<int>(status.driver)));
  return status;
}

}  // namespace

void RyzenMasterSdk::InitializeRyzenMasterSdk(std::int64_t now_ns) {
  const std::lock_guard lock(mutex_);
  // An attempt that failed at 100 s is repeated at 110 s at the earliest, and calls in between
  // leave the status as it was. An open device or a fault ends the attempts.
  if (device_ || latch_.Faulted() || !IsPeriodOver(attempted_ns_, now_ns, kRetryPeriodNs)) return;
  attempted_ns_ = now_ns;
  status_ = LoadAndOpen();
}

RyzenMasterStatus RyzenMasterSdk::LoadAndOpen() {
  std::wstring path = ReadInstalledPath(LR"(SOFTWARE\AMD\RyzenMasterMonitoringSDK)", L"InstallationPath");
  if (path.empty()) {
    Log("SDK registry path is unavailable");
    return {kNotInstalled};
  }
  path += path.ends_with(L'\\') ? LR"(bin\Platform.dll)" : LR"(\bin\Platform.dll)";
  platform::OwnedLibrary library = LoadVendorLibrary(path);
  if (!library) {
    Log(core::Printf("LoadLibraryExW(Platform.dll) failed with Win32 error %lu", GetLastError()));
    return {kLoadFailed};
  }
  auto* const get_platform = platform::FindExport<amd::GetPlatform>(library.Get(), "GetPlatform");
  if (!get_platform) {
    Log("Platform.dll does not export GetPlatform");
    return {kNoEntryPoint};
  }
  // On success this sets device_, and calls through it run the library's code. That is why
  // ownership is given up below; otherwise the library is unloaded on return.
  const RyzenMasterStatus status = OpenDevice(get_platform);
  // Unloading runs the library's code, which must not happen after a fault.
  if (device_ || latch_.Faulted()) std::ignore = library.Detach();
  return status;
}

RyzenMasterStatus RyzenMasterSdk::OpenDevice(amd::GetPlatform* get_platform) {
  amd::IPlatform* sdk = nullptr;
  bool initialized = false;
  DWORD error = 0;
  const auto initialize = [&] {
    sdk = get_platform();
    initialized = sdk && sdk->methods->Init(sdk, nullptr, false);
    // Read right after Init, before another call can replace it.
    error = GetLastError();
  };
  if (!latch_.Run(initialize)) return ReportFault();
  if (!initialized) return DiagnoseFailedInit(error);

  const auto find_device = [&] {
    amd::IDeviceManager* manager = sdk->methods->GetIDeviceManager(sdk);
    if (manager) device_ = manager->methods->GetDevice(manager, 0, 0);
    // With no device to keep, the initialisation is undone before LoadAndOpen unloads the library,
    // so a later attempt starts afresh.
    if (!device_) sdk->methods->UnInit(sdk);
  };
  if (!latch_.Run(find_device)) return ReportFault();
  Log(device_ ? "AMD Ryzen Master Monitoring SDK initialized" : "IDeviceManager returned no CPU device");
  return {device_ ? kReading : kNoDevice};
}

RyzenMasterRead RyzenMasterSdk::Read(std::int64_t now_ns) {
  // This takes and releases the mutex itself, so it has to come before the lock below.
  InitializeRyzenMasterSdk(now_ns);
  const std::lock_guard lock(mutex_);
  RyzenMasterRead read;
  // Without a usable device the parameters keep their defaults, and the status is that of the last
  // attempt or fault.
  if (device_ && !latch_.Faulted()) status_ = ReadParameters(read.parameters);
  read.status = status_;
  return read;
}

// An error code, unlike a fault, leaves the device open, so the next read asks again and can
// return to kReading.
RyzenMasterStatus RyzenMasterSdk::ReadParameters(amd::CPUParameters& parameters) {
  amd::Result result{};
  if (!latch_.Run([&] { result = device_->methods->GetCPUParameters(device_, &parameters); })) return ReportFault();
  if (result == amd::Result::kOk) return {kReading};
  if (result == amd::Result::kUnsupported) {
    Log("GetCPUParameters is unsupported on this processor");
    return {kUnsupported};
  }
  Log(core::Printf("GetCPUParameters failed with status %d", static_cast<int>(result)));
  return {kReadFailed};
}

// The status is the same as for an ordinary failed read; just the log tells the two apart.
RyzenMasterStatus RyzenMasterSdk::ReportFault() const {
  Log("Platform.dll faulted (" + platform::DescribeVendorFault(latch_.Fault()) +
      "); it is not called again in this run");
  return {kReadFailed};
}

// Callers share one instance, and with it one device and one latch. A held pointer keeps it alive
// even after the static is destroyed at exit.
std::shared_ptr<RyzenMasterSdk> GetRyzenMasterSdk() {
  static const auto sdk = std::make_shared<RyzenMasterSdk>();
  return sdk;
}

}  // namespace zorv::providers
