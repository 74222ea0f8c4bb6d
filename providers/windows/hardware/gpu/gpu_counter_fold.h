// Folds the GPU performance counters, which have an instance for every process on every engine, into one record for
// each adapter.
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorv::providers {

// "pid_1234_luid_0x00000000_0x0000D1F3_phys_0_eng_3_engtype_VideoDecode", taken apart.
struct GpuEngineInstance {
  std::uint32_t processId = 0;
  std::uint64_t luid = 0;
  std::uint32_t physicalAdapter = 0;
  std::uint32_t engineIndex = 0;
  std::wstring_view engineType;  // within the name; may be empty
};

std::optional<std::uint64_t> ParseCounterLuid(std::wstring_view instance_name);
std::optional<GpuEngineInstance> ParseGpuEngineInstance(std::wstring_view instance_name);

struct GpuEngineId {
  std::uint32_t physicalAdapter = 0;
  std::uint32_t index = 0;
  std::wstring type;  // in lower case

  auto operator<=>(const GpuEngineId&) const = default;
};

// Utilisation runs from 0 to 100, and is that of the busiest engine.
struct GpuCounterSample {
  std::optional<double> utilizationPct, videoEncodePct, videoDecodePct;
  std::optional<std::uint64_t> dedicatedBytes;
  std::map<GpuEngineId, double> enginePct;  // without the engines that have no type
  std::map<std::uint32_t, double> processPct;
};

using GpuCounterSamples = std::map<std::uint64_t, GpuCounterSample>;  // by LUID

// Instances whose name or value makes no sense are passed over.
class GpuCounterFold {
 public:
  void AddEngineUtilization(std::wstring_view instance_name, double percent);
  void AddDedicatedUsage(std::wstring_view instance_name, double bytes);

  // Leaves the fold empty, with its buffers kept for the next pass.
  GpuCounterSamples Finish();

 private:
  struct ProcessShare {
    GpuCounterSample* adapter;
    std::uint32_t processId, physicalAdapter, engineIndex;
    double percent;
  };

  void SettleProcesses();

  // The adapter and process of the instance before, which the next one most often shares.
  struct LastInstance {
    std::uint64_t luid = 0;
    GpuCounterSample* adapter = nullptr;
    std::uint32_t processId = 0;
    bool processKnown = false;
  };

  // Where an engine of an adapter last added up, by its index.
  struct EngineSlot {
    const GpuCounterSample* adapter = nullptr;
    std::map<GpuEngineId, double>::iterator engine;
  };

  GpuCounterSamples adapters_;
  LastInstance last_;
  std::array<EngineSlot, 64> engine_slots_{};
  std::vector<ProcessShare> shares_;
  GpuEngineId engine_;  // kept so that a look-up allocates nothing
};

}  // namespace zorv::providers
