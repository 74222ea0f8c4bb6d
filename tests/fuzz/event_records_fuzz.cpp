// Any bytes may pose as the system log, and a verdict that it is complete also ends the scan.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "providers/windows/system/boot_facts.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zorv::providers;
  const auto bytes = std::as_bytes(std::span(data, size));
  ShutdownLogScan scan(1000);
  const bool wants_more = scan.Feed(bytes);
  if (wants_more && scan.Verdict() && scan.Verdict() != kUnexpectedShutdown) std::abort();
  return 0;
}
