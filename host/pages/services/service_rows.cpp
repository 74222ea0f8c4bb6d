#include "host/pages/services/service_rows.h"

#include <algorithm>

#include "host/render/translation.h"
#include "host/render/value_format.h"

namespace zorv::host {

using core::ServiceState;

const core::ServiceSnapshot* FindService(const core::SystemSnapshot& snapshot, const std::string& name) {
  const auto found = std::ranges::find(*snapshot.services, name, &core::ServiceSnapshot::name);
  return found == snapshot.services->end() ? nullptr : &*found;
}

bool HasEnded(const PendingServiceAction& pending, const core::SystemSnapshot& snapshot) {
  const core::ServiceSnapshot* service = FindService(snapshot, pending.name);
  if (!service || service->state == pending.target) return true;
  if (!pending.jobDoneNs || service->state == ServiceState::kStartPending ||
      service->state == ServiceState::kStopPending) {
    return false;
  }
  const auto source =
      std::ranges::find(snapshot.providerStatus, "windows.services", &core::ProviderStatusRow::providerId);
  return source != snapshot.providerStatus.end() && source->lastGoodSteadyNs > *pending.jobDoneNs;
}

std::vector<DisplayRow> BuildServiceRows(std::span<const core::ServiceSnapshot> services, const SearchText& search,
                                         const std::optional<PendingServiceAction>& pending) {
  std::vector<DisplayRow> rows;
  rows.reserve(services.size());
  for (const core::ServiceSnapshot& service : services) {
    if (!search.MatchesAny(service.name, service.description)) continue;
    std::wstring name = Utf8ToWide(service.name);
    const wchar_t* running = service.state == ServiceState::kRunning   ? L"1"
                             : service.state == ServiceState::kStopped ? L"0"
                                                                       : L"-";
    if (pending && pending->name == service.name) {
      running = L"-";
      name = FormatPlaceholders(
          pending->target == ServiceState::kStopped ? N_(L"%1 — Stopping…") : N_(L"%1 — Starting…"), {name});
    }
    const std::optional<double> pid =
        service.hostProcess ? std::optional<double>(service.hostProcess->pid) : std::nullopt;
    rows.push_back({.key = MakeServiceRowKey(service.name),
                    .cells = {running, name, pid ? FormatCount(service.hostProcess->pid) : kDash,
                              Utf8ToWide(service.description), Utf8ToWide(service.group)},
                    .process = service.hostProcess,
                    .serviceName = service.name,
                    .sortValues = {{}, {}, pid, {}, {}}});
  }
  return rows;
}

}  // namespace zorv::host
