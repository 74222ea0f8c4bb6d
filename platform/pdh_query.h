// An owned performance-counter query. Includes no Windows header, so that a counter's values can be prepared in
// tests. One thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zorv::platform {

using PdhStatus = std::uint32_t;  // 0 is success

// Whether the status says that the counter does not exist here, rather than that reading it failed.
constexpr bool PdhStatusMeansAbsent(PdhStatus status) {
  constexpr PdhStatus kNoInstance = 0x800007D1, kNoData = 0x800007D5, kNoObject = 0xC0000BB8, kNoCounter = 0xC0000BB9;
  return status == kNoInstance || status == kNoData || status == kNoObject || status == kNoCounter;
}

struct PdhInstance {
  std::wstring name;
  std::optional<double> value;  // only when the counter vouches for it and it is finite
};

struct PdhInstances {
  PdhStatus status = 0;
  bool sized = false;  // the call for the buffer's size went well, so a failure is that of the read itself
  std::vector<PdhInstance> items;
};

class PdhQuery {
 public:
  // Only Add makes one, so a counter that was never added cannot be read. Valid until Close.
  class Counter {
    friend class PdhQuery;
    explicit Counter(void* handle) : handle_(handle) {}
    void* handle_;
  };

  // Takes the English path, whatever the display language. Opens the query if need be, and closes it again when a
  // failure leaves it without any counter.
  std::optional<Counter> Add(const wchar_t* path);
  bool IsOpen() const { return query_ != nullptr; }
  void Close() { query_.reset(); }

  PdhStatus Collect();
  // Not capped at 100.
  std::optional<double> ReadValue(Counter counter) const;
  // For a path with a wildcard. Percentages are capped at 100.
  PdhInstances ReadInstances(Counter counter);

 private:
  struct Closer {
    void operator()(void* query) const;
  };

  std::unique_ptr<void, Closer> query_;
  std::vector<std::byte> buffer_;
};

}  // namespace zorv::platform
