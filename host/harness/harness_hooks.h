// What the self-test needs of the features. host/app/ fills each in; a run that needs an absent one fails.
// All are called on the user-interface thread.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/harness/harness_options.h"

namespace zorv::host {

struct RecordingProgress {
  enum class Phase { kIdle, kRecording, kFinishing };

  Phase phase = Phase::kIdle;
  std::wstring file;  // of the last recording, also of a partial one; empty while one runs
  bool succeeded = false;
};

struct DiskLampReading {
  std::uint64_t bytesWritten = 0;
  std::optional<double> writeRate;  // nothing before the lamp's first sample
};

struct HarnessHooks {
  // Before the window shows, and only when the command line has such options.
  std::function<void(const HarnessOptions&)> setUpPerformancePage;  // device, cpuGraph, gpuGraph, showKernelTimes
  std::function<void(int gpu_count, HealthOption health)> simulateDevices;

  // The popout itself is asked for through the settings.
  std::function<bool(std::string_view skin_id)> popoutSkinExists;
  std::function<HWND()> popoutWindow;

  // Returns when the scan is done and the Disk Space page has its result.
  std::function<void(const std::wstring& folder)> scanDiskSpace;

  std::function<void(RecordOption target, bool with_timestamp)> startRecording;
  std::function<void()> stopRecording;
  std::function<RecordingProgress()> recordingProgress;

  // Over all series of the graph history.
  std::function<std::size_t()> graphHistorySampleCount;
  // Indices into the current snapshot's processes, derived afresh.
  std::function<std::vector<std::size_t>()> attributableProcesses;
  // Has the lamp of this volume's disk monitored for the rest of the run, and reads it. Nothing without such a lamp.
  std::function<std::optional<DiskLampReading>(const std::wstring& volume_guid_path)> readDiskLamp;
};

}  // namespace zorv::host
