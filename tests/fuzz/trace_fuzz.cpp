// Any bytes give either a message, or a trace that writing and reading again leaves as it is.
#include <cstdint>
#include <cstdlib>

#include "host/recorder/trace/trace_json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zorv::host;
  const TraceParseResult result = ParseTrace({reinterpret_cast<const char*>(data), size});
  if (result.trace.has_value() != result.message.pattern.empty()) std::abort();
  if (result.trace.has_value() != (result.status == TraceLoadStatus::kOk)) std::abort();
  if (result.trace && ParseTrace(SerializeTrace(*result.trace)).trace != result.trace) std::abort();
  return 0;
}
