// Every reply that a disk or a volume gives: NVMe log, ATA page, descriptor, temperatures, geometry, layout, extents.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "host/diskspace/lights/disk_identity.h"
#include "providers/windows/hardware/storage/ata_smart.h"
#include "providers/windows/hardware/storage/nvme_health.h"
#include "providers/windows/hardware/storage/storage_queries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zorv;
  using namespace zorv::providers;
  const core::ByteSpan reply = std::as_bytes(std::span(data, size));
  // Plays the device: whatever the control code and request, it answers with the input, cut to the
  // output buffer. The size it returns is the number of bytes copied, so a short input also
  // exercises short replies.
  const platform::DeviceControl device = [&](std::uint32_t, core::ByteSpan, std::span<std::byte> output) {
    const std::size_t returned = std::min(reply.size(), output.size());
    std::ranges::copy(reply.first(returned), output.begin());
    return platform::DeviceReply{.size = returned};
  };
  const StorageLog log = [](std::string_view) {};
  core::HardwareTelemetryExtras extras;
  const StorageMetricWriter metrics{extras, "disk", {}, 0};

  // The results of these queries are dropped, since they only have to get through any reply
  // without crashing.
  QueryDiskNumber(device);
  QueryDiskCapacity(device);
  QueryStorageDescriptor(device);
  QueryVolumeExtentDisks(device);
  ReadStorageTemperatures(device);
  host::IdentifyDisk(device, 0, [](std::string_view text) { return std::wstring(text.begin(), text.end()); });
  // Decoding runs only on a record that the reader accepted, as the decoder needs the parsed form
  // and not the raw reply.
  if (const auto record = ReadNvmeHealthLog(device, log)) DecodeNvmeHealthLog(*record, metrics, log);
  if (const auto reading = ReadAtaSmart(device, log)) DecodeAtaSmartAttributes(*reading, metrics, log);

  for (const auto& sample : extras.samples) {
    // Raw counters and temperatures can hold any bits, yet no sample may carry NaN or infinity.
    if (!core::ReadingHasFiniteValue(sample.reading)) std::abort();
  }
  return 0;
}
