// Any instance names, one on each line, fold into percentages that lie between 0 and 100.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "providers/windows/hardware/gpu/gpu_counter_fold.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zorv::providers::GpuCounterFold fold;
  // Each byte becomes one wide character, so names hold values from 0 to 255.
  std::wistringstream names(std::wstring(data, data + size));
  double value = 70;
  // The values run 70, -70000, 7e7 and so on, changing sign on each line. After about a hundred
  // lines they overflow to infinity.
  for (std::wstring name; std::getline(names, name); value *= -1e3) {
    fold.AddEngineUtilization(name, value);
    fold.AddDedicatedUsage(name, value);
  }
  const auto require_percent = [](double percent) {
    // Negating the whole range test makes NaN abort too, since its comparisons are false.
    if (!(percent >= 0 && percent <= 100)) std::abort();
  };
  for (const auto& [luid, adapter] : fold.Finish()) {
    require_percent(adapter.utilizationPct.value_or(0));
    for (const auto& [engine, percent] : adapter.enginePct) require_percent(percent);
    for (const auto& [process, percent] : adapter.processPct) require_percent(percent);
  }
  return 0;
}
