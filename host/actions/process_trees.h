// Widens a choice of processes to all their descendants. Usable from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/model/process_snapshot.h"

namespace zorv::host {

// Each process once, and children before their parent. The process with `spared_pid` is left out, though its
// descendants are not; the children of `shell` are left out, since nearly everything descends from it.
std::vector<core::ProcessKey> ExpandToProcessTrees(std::span<const core::ProcessSnapshot> processes,
                                                   std::span<const core::ProcessKey> roots,
                                                   std::optional<std::uint32_t> spared_pid,
                                                   const std::optional<core::ProcessKey>& shell);

}  // namespace zorv::host
