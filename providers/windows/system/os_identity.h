// Which Windows this is, and how it was last shut down. These change only with a restart, so the pass reads them
// once. Usable from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zorv::providers {

// Each text is empty when Windows does not give it.
struct OsIdentity {
  std::string productName;
  std::string displayVersion;
  std::string build;
};

OsIdentity ReadOsIdentity();
// Whether fast startup is on.
std::optional<bool> ReadHibernateSettings();
std::optional<std::string> ReadLastShutdown(std::uint64_t uptime_ns);

}  // namespace zorv::providers
