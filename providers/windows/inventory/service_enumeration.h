// The bounded walk over the Service Control Manager's pages of entries, for services and drivers alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <stop_token>
#include <string>

namespace zorv::providers {

// ENUM_SERVICE_STATUS_PROCESSW, as a page holds it.
struct ServiceRecord {
  std::uint64_t nameAddress, displayNameAddress;
  std::uint32_t type, state;
  std::uint32_t unread[5];
  std::uint32_t processId, flags;
};

struct ServicePage {
  std::uint32_t error = 0;  // ERROR_MORE_DATA when pages follow
  std::uint32_t count = 0;
  std::uint32_t resumeHandle = 0;
};

// Fills the buffer with the page at the resume handle, which is 0 for the first.
using ServicePageSource = std::function<ServicePage(std::span<std::byte> buffer, std::uint32_t resume_handle)>;

struct ServiceEntry {
  std::string name;                        // never empty
  std::optional<std::string> displayName;  // nothing when malformed
  std::uint32_t type = 0, state = 0, processId = 0;
};

enum class ServiceListFault {
  kNone,
  kCancelled,
  kPageLimit,
  kCallFailed,
  kInvalidCount,
  kEntryLimit,
  kInvalidText,
  kByteLimit,
  kNoProgress,
};

struct ServiceListOutcome {
  ServiceListFault fault = ServiceListFault::kNone;
  ServicePage lastPage;
};

// The walk ends with the first fault, the visitor's own included.
ServiceListOutcome EnumerateServices(const ServicePageSource& source, std::size_t entry_limit,
                                     const std::stop_token& stop,
                                     const std::function<ServiceListFault(ServiceEntry)>& visit);

}  // namespace zorv::providers
