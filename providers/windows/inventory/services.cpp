/*
 * Reads the Win32 services over a connection that lasts for one read. It builds a source whose
 * functions page through the list and query single services, and ListServices makes the rows from
 * it. Both functions refer to the connection, so it must outlive that call. The configuration
 * texts go through one cache that all reads in the process share.
 */
#include "providers/windows/inventory/services.h"

#include <utility>

#include "core/model/clock.h"
#include "platform/utf.h"
#include "providers/windows/inventory/service_manager.h"
#include "providers/windows/inventory/service_rows.h"

namespace zorv::providers {
namespace {

ServiceDescriptionCache& Descriptions() {
  // Never destroyed: a sampling thread that outlasts shutdown may still be reading.
  [[clang::no_destroy]] static ServiceDescriptionCache cache;
  return cache;
}

// An unreadable configuration gives nothing, which lets the cache fall back on earlier texts; an
// unreadable description only leaves that field empty.
std::optional<ServiceDetails> QueryServiceDetails(const ServiceManager& manager, const std::string& name) {
  const ServiceManager::Handle service = manager.OpenForQuery(name);
  const std::optional<ServiceConfig> config = ReadServiceConfig(service);
  if (!config) return std::nullopt;
  // The order is that of the fields: description, group, path. All are strings, so a swap would
  // still compile.
  return ServiceDetails{ReadServiceDescription(service), platform::ToUtf8(config->loadOrderGroup),
                        platform::ToUtf8(config->binaryPath)};
}

}  // namespace

InventoryReadResult<core::ServiceSnapshot> ReadServices(const ProcessIdMap& processes, const std::stop_token& stop,
                                                        std::vector<core::ServiceSnapshot> list) {
  using Result = InventoryReadResult<core::ServiceSnapshot>;
  if (stop.stop_requested()) return Result::Cancelled(kServicesCancelledText);
  const ServiceManager manager;
  if (!manager) {
    // Taken first, because later calls on this thread may overwrite it.
    const DWORD error = GetLastError();
    return Result::Failed(error, "OpenSCManagerW failed");
  }
  // SERVICE_WIN32 leaves the drivers out.
  const ServiceSource source = {manager.Pages(SERVICE_WIN32),
                                [&](const std::string& name) { return QueryServiceDetails(manager, name); }};
  return ListServices(source, Descriptions(), processes, core::SteadyNowNs(), stop, std::move(list));
}

void ClearServiceDescriptionCache() { Descriptions().Clear(); }

}  // namespace zorv::providers
