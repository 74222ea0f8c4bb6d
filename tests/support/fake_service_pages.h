// Lays entries out in pages as the Service Control Manager does: records at the front, their texts at the back.
#pragma once

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32_errors.h"
#include "providers/windows/inventory/service_enumeration.h"

namespace zorv::tests {

// A service left at its defaults has no process, since processId is 0.
struct FakeService {
  std::u16string name, displayName;
  std::uint32_t state = 1, processId = 0, type = 1;
};

// The names run s0, s1, s2 and so on, so a skipped or repeated entry shows up by name. Copying
// char by char into UTF-16 works because they are plain ASCII.
inline std::vector<FakeService> NumberedServices(std::size_t count) {
  std::vector<FakeService> services;
  for (std::size_t i = 0; i < count; ++i) {
    const std::string name = "s" + std::to_string(i);
    services.push_back({{name.begin(), name.end()}});
  }
  return services;
}

// The source owns its list. With five services and per_page 2, calls with first at 0, 2 and 4
// return two, two and one.
inline providers::ServicePageSource FakeServicePages(std::vector<FakeService> services, std::uint32_t per_page = 1000) {
  return [services = std::move(services), per_page](std::span<std::byte> buffer, std::uint32_t first) {
    std::byte* texts = buffer.data() + buffer.size();
    const auto place = [&texts](const std::u16string& text) {
      const std::size_t bytes = (text.size() + 1) * sizeof(char16_t);
      texts -= bytes;
      // memcpy returns its destination, so the record's address points into the caller's buffer
      // and is good only as long as that buffer is.
      return reinterpret_cast<std::uintptr_t>(std::memcpy(texts, text.c_str(), bytes));
    };
    std::uint32_t count = 0;
    for (; count < per_page && first + count < services.size(); ++count) {
      const FakeService& service = services[first + count];
      const providers::ServiceRecord record = {.nameAddress = place(service.name),
                                               .displayNameAddress = place(service.displayName),
                                               .type = service.type,
                                               .state = service.state,
                                               .processId = service.processId};
      std::memcpy(&buffer[count * sizeof(record)], &record, sizeof(record));
    }
    // An empty list ends here on the first call, with a count of 0. Otherwise first + count is
    // where the next call resumes.
    if (first + count == services.size()) return providers::ServicePage{.count = count};
    return providers::ServicePage{platform::kErrorMoreData, count, first + count};
  };
}

}  // namespace zorv::tests
