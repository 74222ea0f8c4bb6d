// Any bytes are refused, or give channels that each have a name, a key and a place in the reply of their own.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <span>
#include <vector>

#include "providers/windows/hardware/emi_metrics.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zorv::providers;
  for (const std::uint16_t version : {1, 2}) {
    const auto metadata = ParseEmiMetadata(std::as_bytes(std::span(data, size)), version, "meter");
    if (!metadata) continue;
    const EmiDevice meter{.id = "energy-meter:meter", .metadata = *metadata};
    std::set<std::string> keys;
    std::vector<EmiChannelReading> readings;
    for (const EmiChannel& channel : metadata->channels) {
      if (channel.name.empty() || channel.index >= metadata->channels.size() || !keys.insert(channel.key).second)
        std::abort();
      readings.push_back({&meter, &channel});
    }
    if (PublishEmiPowerMetrics(readings, "cpu:package:0", 1).extras.samples.size() != readings.size()) std::abort();
  }
  return 0;
}
