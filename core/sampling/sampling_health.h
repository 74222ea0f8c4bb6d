// The engine's running totals of dropped, repaired and late samples. Kept by the sampling thread alone.
#pragma once

#include <cstdint>
#include <string>

#include "core/model/system_snapshot.h"
#include "core/sampling/snapshot_repair.h"

namespace zorv::core {

inline constexpr char kSamplingEngineProviderId[] = "sampling-engine";

enum class DropReason : std::uint8_t { kNone = 0, kCollectFailure = 1, kIncoherentSnapshot = 2 };

struct SamplingHealth {
  std::uint64_t collectFailures = 0;
  std::uint64_t incoherentSnapshots = 0;
  std::uint64_t cadenceOverruns = 0;
  std::uint64_t consecutiveDrops = 0;  // since the last coherent snapshot, like the reason
  DropReason lastDropReason = DropReason::kNone;
  std::uint64_t samplesRepaired = 0;
  SnapshotRepairCounts repairTotals;
};

// Each of these three also tells standard error, the first time and every hundredth.
void RecordSnapshotDrop(SamplingHealth& health, DropReason reason, const char* reason_text);
void RecordSnapshotRepair(SamplingHealth& health, const SnapshotRepairCounts& repairs);
void RecordCadenceOverrun(SamplingHealth& health);

// One English sentence.
std::string DescribeSamplingHealth(const SamplingHealth& health, const SnapshotRepairCounts& this_sample);

// Adds the engine's own provider row, unless the snapshot has one.
void AppendSamplingEngineStatus(SystemSnapshot& snapshot, const SamplingHealth& health,
                                const SnapshotRepairCounts& this_sample);

}  // namespace zorv::core
