// A made-up machine with one of everything, for tests, benchmarks and pictures of the pages. Its values move
// smoothly with the sequence number, and the same options always give the same snapshot.
#pragma once

#include <cstdint>
#include <memory>

#include "core/model/clock.h"
#include "core/model/system_snapshot.h"
#include "core/telemetry/frame_builder.h"

namespace zorv::tests {

struct FullMachineOptions {
  std::uint64_t sequence = 1;
  int processCount = 120;
  int logicalProcessorCount = 16;
  std::int64_t intervalNs = core::kNsPerSecond;
  // Pass the same one for a run of snapshots, and the frame's statistics build up as they do in the program.
  core::FrameBuilderState* frameState = nullptr;
};

// Coherent, and in no need of repair. The caller may change it before sharing it.
std::shared_ptr<core::SystemSnapshot> MakeFullMachineSnapshot(const FullMachineOptions& options = {});

// What the machine's hardware providers add to the frame of that snapshot.
core::HardwareTelemetryExtras MakeFullMachineExtras(const core::SystemSnapshot& snapshot);

}  // namespace zorv::tests
