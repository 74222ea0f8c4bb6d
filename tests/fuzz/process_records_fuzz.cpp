// Any bytes give a list of named processes, or an error and no list.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "providers/windows/system/process_records.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zorv::providers;
  const auto bytes = std::as_bytes(std::span(data, size));
  // A small address lets the fuzzer find names that lie inside the records.
  const ProcessInventoryResult result = ParseProcessRecords(bytes, 8, {}, 1);
  if (result.usable != (result.error == 0) || (!result.usable && !result.entries.empty())) std::abort();
  for (const ProcessInventoryEntry& entry : result.entries) {
    if (entry.snapshot.name.empty()) std::abort();
  }
  return 0;
}
