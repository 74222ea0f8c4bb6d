#include "host/diskspace/lights/disk_light_source.h"

namespace zorv::host {

platform::DeviceControl OpenVolumeDevice(const DiskDeviceOpener& open, std::wstring volume_path) {
  // With the backslash, the path would open the root folder and not the volume.
  if (volume_path.ends_with(L'\\')) volume_path.pop_back();
  return open(volume_path);
}

std::optional<DiskByteCounters> ProbeDiskLightSource::ReadCounters(std::span<const std::wstring> volume_paths) {
  if (volume_paths.empty()) return std::nullopt;
  DiskByteCounters sum;
  for (const std::wstring& path : volume_paths) {
    const platform::DiskPerformanceCounters counters = ReadDevice(path);
    if (!counters.valid) return std::nullopt;
    sum.bytesRead += counters.bytesRead;
    sum.bytesWritten += counters.bytesWritten;
  }
  return sum;
}

platform::DiskPerformanceCounters ProbeDiskLightSource::ReadDevice(const std::wstring& volume_path) {
  auto volume = volumes_.find(volume_path);
  if (volume == volumes_.end()) {
    platform::DeviceControl device = OpenVolumeDevice(open_, volume_path);
    if (!device) return {};
    volume = volumes_.try_emplace(volume_path, std::move(device)).first;
  }
  const platform::DiskCountersReply reply = volume->second.Read();
  if (reply.error != 0) volumes_.erase(volume);  // the volume may be back under a new handle next time
  return reply.counters;
}

}  // namespace zorv::host
