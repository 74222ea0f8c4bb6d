/*
 * Answers questions about the processor from CPUID leaves, read through a function the caller
 * supplies, and picks a clock speed from measured values. Nothing is stored between calls. Before
 * the brand leaves or the monitor's detail leaves are read, the highest leaf of their range is
 * checked, and missing support gives an empty or unknown answer.
 */
#include "providers/windows/system/processor_facts.h"

#include <array>
#include <bit>
#include <cmath>

namespace zorv::providers {
namespace {

constexpr std::uint32_t kFeaturesLeaf = 1;
constexpr std::uint32_t kMonitorLeaf = 0x40000000, kMonitorInterfaceLeaf = 0x40000001, kPrivilegesLeaf = 0x40000003;
constexpr std::uint32_t kExtendedLeaf = 0x80000000, kFirstBrandLeaf = 0x80000002, kLastBrandLeaf = 0x80000004;

}  // namespace

std::string ReadBrandString(const Cpuid& cpuid) {
  if (cpuid(kExtendedLeaf).eax < kLastBrandLeaf) return {};
  std::string brand;
  for (std::uint32_t leaf = kFirstBrandLeaf; leaf <= kLastBrandLeaf; ++leaf) {
    const auto letters = std::bit_cast<std::array<char, sizeof(CpuidRegisters)>>(cpuid(leaf));
    brand.append(letters.data(), letters.size());
  }
  // Cuts the text at the first NUL; when there is none, `find` gives npos and the whole string is
  // kept.
  return brand.substr(0, brand.find('\0'));
}

bool IsMonitorPresent(const Cpuid& cpuid) {
  constexpr std::uint32_t kMonitorPresent = 1u << 31;
  return (cpuid(kFeaturesLeaf).ecx & kMonitorPresent) != 0;
}

std::optional<bool> IsVirtualMachine(const Cpuid& cpuid) {
  constexpr std::uint32_t kHyperVInterface = 0x31237648;  // "Hv#1"
  constexpr std::uint32_t kMayCreatePartitions = 1;       // only the host's own partition may

  if (!IsMonitorPresent(cpuid)) return false;
  const std::uint32_t highest_leaf = cpuid(kMonitorLeaf).eax;
  if (highest_leaf < kMonitorInterfaceLeaf) return std::nullopt;
  if (cpuid(kMonitorInterfaceLeaf).eax != kHyperVInterface) return true;
  if (highest_leaf < kPrivilegesLeaf) return std::nullopt;
  // Windows on a Hyper-V host also runs above the monitor, so this right, and not the monitor's
  // presence, tells host from guest.
  return (cpuid(kPrivilegesLeaf).ebx & kMayCreatePartitions) == 0;
}

std::uint64_t CurrentClockHz(std::uint64_t base_hz, std::optional<double> performance_percent,
                             std::uint64_t average_reported_hz) {
  constexpr double kHighestBelievablePercent = 1000;
  // Only the performance counter sees a boost above the base clock.
  if (base_hz != 0 && performance_percent > 0.0 && performance_percent <= kHighestBelievablePercent) {
    // A base of 3,000,000,000 Hz at 150 percent gives 4,500,000,000. An empty percentage fails the
    // comparison with 0, so it is not dereferenced here.
    return static_cast<std::uint64_t>(std::llround(static_cast<double>(base_hz) * *performance_percent / 100.0));
  }
  return average_reported_hz != 0 ? average_reported_hz : base_hz;
}

}  // namespace zorv::providers
