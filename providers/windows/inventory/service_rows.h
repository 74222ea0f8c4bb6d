// From the Service Control Manager's answers to the rows of the service inventory.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "providers/windows/inventory/service_description_cache.h"
#include "providers/windows/inventory/service_enumeration.h"
#include "providers/windows/inventory/services.h"

namespace zorv::providers {

inline constexpr char kServicesCancelledText[] = "SCM service enumeration cancelled";

// The calls that a listing depends on, passed in as functions. queryDetails runs only for a name
// that the cache cannot answer, and returns nothing when the query fails.
struct ServiceSource {
  ServicePageSource listPage;
  std::function<std::optional<ServiceDetails>(const std::string& name)> queryDetails;
};

// States 5, 6 and 7 all give kPaused, and any number outside 1 to 7 gives kUnknown.
core::ServiceState ServiceStateFromScm(std::uint32_t state);

// Rows come back sorted by name. A fault gives a failure or a cancellation, not a partial list,
// and the cache is pruned only after a complete listing without duplicates.
InventoryReadResult<core::ServiceSnapshot> ListServices(const ServiceSource& source, ServiceDescriptionCache& cache,
                                                        const ProcessIdMap& processes, std::int64_t now_ns,
                                                        const std::stop_token& stop,
                                                        std::vector<core::ServiceSnapshot> list);

}  // namespace zorv::providers
