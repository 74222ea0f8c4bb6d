// Any bytes give a summary that does not contradict itself.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "providers/windows/system/smbios_memory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zorv::providers;
  const auto bytes = std::as_bytes(std::span(data, size));
  const SmbiosMemorySummary summary = SummariseSmbiosMemory(bytes);
  if (summary.populatedSlots > summary.totalSlots || (summary.speed && summary.populatedSlots == 0)) std::abort();
  return 0;
}
