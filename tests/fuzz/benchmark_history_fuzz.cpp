// Any bytes that are a history survive being written and read again.
#include <cstdint>
#include <cstdlib>

#include "host/benchmarks/history/history_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zorv::host;
  const auto document = ReadBenchmarkHistory({reinterpret_cast<const char*>(data), size});
  if (document && ReadBenchmarkHistory(WriteBenchmarkHistory(*document)) != document) std::abort();
  return 0;
}
