// A read-only connection to the Service Control Manager, for the length of one enumeration on one thread.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/owned.h"
#include "providers/windows/inventory/service_enumeration.h"

namespace zorv::providers {

class ServiceManager {
 public:
  using Handle = platform::Owned<SC_HANDLE, CloseServiceHandle>;

  ServiceManager();

  // When false, the thread's last error says why.
  explicit operator bool() const { return static_cast<bool>(manager_); }

  // Valid while this object lives.
  ServicePageSource Pages(DWORD service_types) const;
  Handle OpenForQuery(const std::string& name) const;

 private:
  Handle manager_;
};

struct ServiceConfig {
  DWORD startType = 0;
  std::wstring binaryPath, loadOrderGroup, account;
  std::vector<std::wstring> dependencies;  // the name of a load-order group begins with "+"
};

std::optional<ServiceConfig> ReadServiceConfig(const ServiceManager::Handle& service);
// Empty when there is none or it cannot be read.
std::string ReadServiceDescription(const ServiceManager::Handle& service);

}  // namespace zorv::providers
