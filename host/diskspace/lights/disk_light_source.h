// Where the lamps' byte counters come from. Includes no Windows header; for the sampler's thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>

#include "platform/disk_counters.h"

namespace zorv::host {

struct DiskByteCounters {
  std::uint64_t bytesRead = 0;
  std::uint64_t bytesWritten = 0;

  bool operator==(const DiskByteCounters&) const = default;
};

class DiskLightSource {
 public:
  virtual ~DiskLightSource() = default;

  // The sums over these volumes; nothing unless there are some, and all can be read.
  virtual std::optional<DiskByteCounters> ReadCounters(std::span<const std::wstring> volume_paths) = 0;
  virtual void Forget(const std::wstring& volume_path) = 0;
};

// Gives an empty function on failure.
using DiskDeviceOpener = std::function<platform::DeviceControl(const std::wstring& path)>;

inline platform::DeviceControl OpenForQueries(const std::wstring& path) { return platform::OpenDevice(path).control; }
platform::DeviceControl OpenVolumeDevice(const DiskDeviceOpener& open, std::wstring volume_path);

// Reads Windows' performance counters, and keeps each volume open between samples.
class ProbeDiskLightSource final : public DiskLightSource {
 public:
  explicit ProbeDiskLightSource(DiskDeviceOpener open) : open_(std::move(open)) {}

  std::optional<DiskByteCounters> ReadCounters(std::span<const std::wstring> volume_paths) override;
  void Forget(const std::wstring& volume_path) override { volumes_.erase(volume_path); }

 private:
  platform::DiskPerformanceCounters ReadDevice(const std::wstring& volume_path);

  DiskDeviceOpener open_;
  std::unordered_map<std::wstring, platform::VolumePerformanceHandle> volumes_;
};

}  // namespace zorv::host
