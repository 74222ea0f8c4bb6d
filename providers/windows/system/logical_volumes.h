// Turns the machine's drives into storage devices: one for each volume, with its capacity and, for internal ones, its
// activity. Includes no Windows header; used on the sampling thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/model/device_snapshot.h"
#include "core/model/sample_request.h"
#include "core/telemetry/appearance_generations.h"
#include "platform/device_control.h"
#include "platform/disk_counters.h"
#include "platform/string_list.h"

namespace zorv::providers {

struct DiskDeviceReadResult {
  std::vector<core::DeviceSnapshot> devices;  // in the order of the drive letters
  bool complete = false;
  bool cancelled = false;
  std::int64_t error = 0;
  std::string message;
};

struct DriveFacts {
  bool removable = false;  // optical drives too
  bool holdsWindows = false;
  std::uint32_t capacityError = 0;
  std::uint64_t totalBytes = 0, freeBytes = 0;
};

// What the reader asks of Windows.
class IDriveSource {
 public:
  virtual ~IDriveSource() = default;

  virtual platform::StringListResult Roots(const std::stop_token& stop) = 0;
  // The volume's GUID path with its trailing backslash; empty for a root that has none.
  virtual std::wstring VolumeName(const std::wstring& root) = 0;
  virtual DriveFacts Describe(const std::wstring& root) = 0;
  virtual platform::OpenedDevice Open(const std::wstring& device_path) = 0;
};

std::unique_ptr<IDriveSource> MakeWindowsDriveSource();

class LogicalVolumeReader {
 public:
  explicit LogicalVolumeReader(std::unique_ptr<IDriveSource> source = MakeWindowsDriveSource())
      : source_(std::move(source)) {}

  DiskDeviceReadResult ReadDiskDevices(const core::SampleRequest& request, std::int64_t now);
  // Closes the volumes and forgets their counters. Appearance numbers go on from where they were.
  void Reset() { performance_.clear(); }

 private:
  struct VolumeCandidate {
    core::DeviceSnapshot device;
    std::wstring devicePath;
    bool performanceEligible = false;
  };

  struct LogicalVolumePerformanceState {
    explicit LogicalVolumePerformanceState(platform::DeviceControl device) : handle(std::move(device)) {}

    platform::VolumePerformanceHandle handle;
    platform::DiskPerformanceCounters previous;
  };

  std::optional<VolumeCandidate> DescribeRoot(const std::wstring& root, std::set<std::string>& seen,
                                              const core::Provenance& provenance);
  std::optional<std::uint32_t> BusType(const std::string& key, const std::wstring& device_path);
  void ReadVolumePerformance(VolumeCandidate& volume, const core::SampleRequest& request, std::int64_t now);

  std::unique_ptr<IDriveSource> source_;
  core::AppearanceGenerationTracker appearances_;
  // Both by volume key.
  std::map<std::string, std::uint32_t> bus_types_;
  std::map<std::string, LogicalVolumePerformanceState> performance_;
};

}  // namespace zorv::providers
