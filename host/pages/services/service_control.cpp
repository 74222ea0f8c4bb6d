#include "host/pages/services/service_control.h"

#include <windows.h>

#include "host/render/text.h"
#include "host/render/translation.h"
#include "host/render/value_format.h"
#include "providers/windows/inventory/service_manager.h"

namespace zorv::host {
namespace {

using core::ActionStatus;
using ServiceHandle = providers::ServiceManager::Handle;

constexpr ULONGLONG kStopPatienceMs = 5000;
constexpr DWORD kStopPollMs = 50;

// By SERVICE_*_START value.
constexpr const wchar_t* kStartTypes[] = {N_(L"Boot"), N_(L"System"), N_(L"Automatic"), N_(L"Manual"), N_(L"Disabled")};

core::ActionResult MakeServiceFailure(DWORD error, ActionStatus status = ActionStatus::kFailed) {
  return {error == ERROR_ACCESS_DENIED ? ActionStatus::kAccessDenied : status, error, "action.service.failed"};
}

core::ActionResult WaitUntilStopped(SC_HANDLE service, SERVICE_STATUS& status, const std::stop_token& stop) {
  const ULONGLONG deadline = GetTickCount64() + kStopPatienceMs;
  while (status.dwCurrentState != SERVICE_STOPPED) {
    if (stop.stop_requested()) return MakeServiceFailure(ERROR_CANCELLED, ActionStatus::kCancelled);
    if (GetTickCount64() >= deadline) return MakeServiceFailure(ERROR_TIMEOUT, ActionStatus::kTimedOut);
    Sleep(kStopPollMs);
    if (!QueryServiceStatus(service, &status)) return MakeServiceFailure(GetLastError());
  }
  return core::MakeActionSuccess();
}

std::wstring OrDash(std::wstring text) { return text.empty() ? kDash : std::move(text); }

}  // namespace

core::ActionResult ControlServiceAndWait(const std::string& name, ServiceOperation operation,
                                         const std::stop_token& stop) {
  const ServiceHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
  if (!manager) return MakeServiceFailure(GetLastError());
  const std::wstring wide_name = Utf8ToWide(name);
  const ServiceHandle service(
      OpenServiceW(manager.Get(), wide_name.c_str(), SERVICE_QUERY_STATUS | SERVICE_START | SERVICE_STOP));
  SERVICE_STATUS status{};
  if (!service || !QueryServiceStatus(service.Get(), &status)) return MakeServiceFailure(GetLastError());

  if (operation != ServiceOperation::kStart) {
    if (status.dwCurrentState != SERVICE_STOPPED && !ControlService(service.Get(), SERVICE_CONTROL_STOP, &status)) {
      return MakeServiceFailure(GetLastError());
    }
    if (operation == ServiceOperation::kStop) return core::MakeActionSuccess();
    if (core::ActionResult stopped = WaitUntilStopped(service.Get(), status, stop); stopped.status != ActionStatus::kOk)
      return stopped;
  }
  if (status.dwCurrentState == SERVICE_RUNNING || StartServiceW(service.Get(), 0, nullptr))
    return core::MakeActionSuccess();
  return MakeServiceFailure(GetLastError());
}

std::vector<DetailLine> ReadServiceDetails(const std::string& name) {
  const providers::ServiceManager manager;
  const std::optional<providers::ServiceConfig> config =
      manager ? providers::ReadServiceConfig(manager.OpenForQuery(name)) : std::nullopt;
  const providers::ServiceConfig known = config.value_or(providers::ServiceConfig{});
  const bool has_type = config && known.startType < std::size(kStartTypes);
  return {{N_(L"Start type"), TranslateText(has_type ? kStartTypes[known.startType] : N_(L"Unknown"))},
          {N_(L"Binary path"), OrDash(known.binaryPath)},
          {N_(L"Log on as"), OrDash(known.account)},
          {N_(L"Depends on"), OrDash(JoinTexts(known.dependencies, L", "))}};
}

}  // namespace zorv::host
