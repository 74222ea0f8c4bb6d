#include "host/pages/services/service_rows.h"

#include <algorithm>

#include "host/render/translation.h"
#include "host/render/value_format.h"
#include "platform/utf.h"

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
                                         const std::optional<PendingServiceAction>& pending,
                                         std::vector<DisplayRow> reused) {
  enum Column { kRunning, kName, kProcessId, kDescription, kGroup, kCount };
  const auto write = [](std::wstring& cell, std::string_view text) {
    cell.clear();
    platform::AppendUtf8ToWide(cell, text);
  };
  std::vector<DisplayRow> rows = std::move(reused);
  rows.reserve(services.size());
  std::size_t count = 0;
  for (const core::ServiceSnapshot& service : services) {
    if (!search.MatchesAny(service.name, service.description)) continue;
    // A row of an earlier list is made anew but keeps the room of its strings, which the texts are written into.
    if (count == rows.size()) rows.emplace_back();
    DisplayRow& row = rows[count++];
    row = DisplayRow{.key = std::move(row.key),
                     .cells = std::move(row.cells),
                     .process = service.hostProcess,
                     .serviceName = std::move(row.serviceName),
                     .sortValues = std::move(row.sortValues)};
    WriteServiceRowKey(service.name, row.key);
    row.cells.resize(kCount);
    row.cells[kRunning] = service.state == ServiceState::kRunning   ? L"1"
                          : service.state == ServiceState::kStopped ? L"0"
                                                                    : L"-";
    write(row.cells[kName], service.name);
    if (pending && pending->name == service.name) {
      row.cells[kRunning] = L"-";
      row.cells[kName] =
          FormatPlaceholders(pending->target == ServiceState::kStopped ? N_(L"%1 — Stopping…") : N_(L"%1 — Starting…"),
                             {row.cells[kName]});
    }
    const std::optional<double> pid =
        service.hostProcess ? std::optional<double>(service.hostProcess->pid) : std::nullopt;
    row.cells[kProcessId] = pid ? FormatCount(service.hostProcess->pid) : kDash;
    write(row.cells[kDescription], service.description);
    write(row.cells[kGroup], service.group);
    row.serviceName = service.name;
    row.sortValues.assign(kCount, std::nullopt);
    row.sortValues[kProcessId] = pid;
  }
  rows.resize(count);
  return rows;
}

}  // namespace zorv::host
