// The unit of work of the CPU benchmark. Changing it makes every recorded result and the score's reference meaningless.
#pragma once

#include <cstdint>

namespace zorv::host {

inline constexpr std::uint64_t kGoldenGamma = 0x9e3779b97f4a7c15;
inline constexpr std::uint64_t kOperationsPerCpuBlock = 2'500'000;

std::uint64_t CpuMixBlock(std::uint64_t state);

}  // namespace zorv::host
