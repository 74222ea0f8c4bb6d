/*
 * Turns the calls of the Service Control Manager into plain C++ values. The connection supplies
 * the pages for an enumeration and opens single services, whose handles the two readers then query
 * for the configuration and the description. Both readers fetch their answer through one helper
 * that retries with a larger buffer, and they copy the texts out before that buffer goes.
 */
#include "providers/windows/inventory/service_manager.h"

#include <cstddef>
#include <vector>

#include "platform/grow_buffer.h"
#include "platform/utf.h"
#include "platform/win32_errors.h"

namespace zorv::providers {
namespace {

// The page walk reads ServiceRecord straight from the bytes that EnumServicesStatusExW wrote, so
// the two layouts must agree.
static_assert(sizeof(ServiceRecord) == sizeof(ENUM_SERVICE_STATUS_PROCESSW));
static_assert(offsetof(ServiceRecord, processId) ==
              offsetof(ENUM_SERVICE_STATUS_PROCESSW, ServiceStatusProcess.dwProcessId));

// Empty on failure. The record at the start of the answer points to texts further on in it.
template <typename Query>
std::vector<BYTE> QueryConfiguration(Query query) {
  std::vector<BYTE> answer;
  bool read = false;
  platform::GrowAndRetry(answer, {.initial = 4096, .maximum = 65'536}, [&](std::vector<BYTE>& buffer) {
    DWORD needed = 0;
    read = query(buffer.data(), static_cast<DWORD>(buffer.size()), &needed) != FALSE;
    // Only a buffer that is too small gives a size to retry with. Success and every other error
    // both give nothing, and `read` tells them apart afterwards.
    return !read && GetLastError() == ERROR_INSUFFICIENT_BUFFER ? platform::NeededSize(needed) : std::nullopt;
  });
  // After a failed call the buffer still has its size, which callers would take for an answer.
  if (!read) answer.clear();
  return answer;
}

// A std::wstring must not be built from a null pointer, which is how these records may mark an
// absent text.
std::wstring TextOrEmpty(const wchar_t* text) { return text ? text : L""; }

// Each name ends with a NUL, and an empty name ends the list.
std::vector<std::wstring> SplitNameList(const wchar_t* list) {
  std::vector<std::wstring> names;
  // For "A", NUL, "BC", NUL, NUL, the pointer moves by 2 to "BC", then by 3 to the empty name that
  // ends the loop. A null list gives no names.
  for (; list && *list; list += names.back().size() + 1) names.emplace_back(list);
  return names;
}

}  // namespace

ServiceManager::ServiceManager()
    : manager_(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT | SC_MANAGER_ENUMERATE_SERVICE)) {}

ServicePageSource ServiceManager::Pages(DWORD service_types) const {
  return [this, service_types](std::span<std::byte> buffer, std::uint32_t resume_handle) -> ServicePage {
    DWORD needed = 0, count = 0, resume = resume_handle;
    const BOOL complete = EnumServicesStatusExW(manager_.Get(), SC_ENUM_PROCESS_INFO, service_types, SERVICE_STATE_ALL,
                                                reinterpret_cast<BYTE*>(buffer.data()),
                                                static_cast<DWORD>(buffer.size()), &needed, &count, &resume, nullptr);
    // When pages follow, the call returns FALSE with ERROR_MORE_DATA, so this error comes with a
    // count and a resume handle that are valid.
    return {complete ? 0 : platform::ErrorOrGenFailure(GetLastError()), count, resume};
  };
}

ServiceManager::Handle ServiceManager::OpenForQuery(const std::string& name) const {
  return Handle(OpenServiceW(manager_.Get(), platform::Utf8ToWide(name).c_str(), SERVICE_QUERY_CONFIG));
}

std::optional<ServiceConfig> ReadServiceConfig(const ServiceManager::Handle& service) {
  // A service that could not be opened ends here, so callers may pass the result of OpenForQuery
  // unchecked.
  if (!service) return std::nullopt;
  const std::vector<BYTE> answer = QueryConfiguration([&](BYTE* buffer, DWORD size, DWORD* needed) {
    return QueryServiceConfigW(service.Get(), reinterpret_cast<QUERY_SERVICE_CONFIGW*>(buffer), size, needed);
  });
  if (answer.empty()) return std::nullopt;
  // The record's pointers lead into `answer`, so each text is copied while that is alive.
  const auto& config = *reinterpret_cast<const QUERY_SERVICE_CONFIGW*>(answer.data());
  return ServiceConfig{.startType = config.dwStartType,
                       .binaryPath = TextOrEmpty(config.lpBinaryPathName),
                       .loadOrderGroup = TextOrEmpty(config.lpLoadOrderGroup),
                       .account = TextOrEmpty(config.lpServiceStartName),
                       .dependencies = SplitNameList(config.lpDependencies)};
}

std::string ReadServiceDescription(const ServiceManager::Handle& service) {
  const std::vector<BYTE> answer = QueryConfiguration([&](BYTE* buffer, DWORD size, DWORD* needed) {
    return QueryServiceConfig2W(service.Get(), SERVICE_CONFIG_DESCRIPTION, buffer, size, needed);
  });
  if (answer.empty()) return {};
  // A service without a description has a null lpDescription, which becomes the same empty string
  // as a failed query.
  return platform::ToUtf8(TextOrEmpty(reinterpret_cast<const SERVICE_DESCRIPTIONW*>(answer.data())->lpDescription));
}

}  // namespace zorv::providers
