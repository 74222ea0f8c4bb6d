/*
 * Runs a fixed chain of integer mixing in which each round needs the state and check of the one
 * before, so the rounds cannot run side by side.
 */
#include "host/benchmarks/engines/cpu_kernel.h"

#include <bit>

namespace zorv::host {
namespace {

constexpr std::uint64_t kOperationsPerRound = 20;
constexpr std::uint64_t kSeed = 0xa0761d6478bd642f;
constexpr std::uint64_t kM1 = 0xbf58476d1ce4e5b9;
constexpr std::uint64_t kM2 = 0x94d049bb133111eb;
constexpr std::uint64_t kM3 = 0x6824dd899888f580;
constexpr int kRotation = 47;

constexpr std::uint64_t Mix(std::uint64_t value) {
  const std::uint64_t z = value + kGoldenGamma;
  return (z ^ (z >> 29)) * kM1;
}

}  // namespace

[[gnu::noinline]] std::uint64_t CpuMixBlock(std::uint64_t state) {
  std::uint64_t check = state ^ kSeed;
  // 2,500,000 operations at 20 a round make 125,000 rounds.
  for (std::uint64_t round = 0; round < kOperationsPerCpuBlock / kOperationsPerRound; ++round) {
    const std::uint64_t mixed = Mix(state);
    check = std::rotr(check ^ ((check << 7) + mixed), kRotation);
    // The next round starts from this second mix, while check has taken in both.
    state = Mix(mixed);
    check = std::rotr((check * kM3 + state) ^ (check * kM2), kRotation) * kM2;
  }
  // A side effect that needs the result, so that no optimiser may drop or merge calls.
  volatile std::uint64_t result = check ^ state;
  return result;
}

}  // namespace zorv::host
