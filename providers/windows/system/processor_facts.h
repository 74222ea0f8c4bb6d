// What the processor's own answers and its reported clocks amount to. Includes no Windows header.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace zorv::providers {

struct CpuidRegisters {
  std::uint32_t eax = 0, ebx = 0, ecx = 0, edx = 0;
};

using Cpuid = std::function<CpuidRegisters(std::uint32_t leaf)>;

// Empty for a processor without one.
std::string ReadBrandString(const Cpuid& cpuid);
bool IsMonitorPresent(const Cpuid& cpuid);
// Nothing when the monitor does not tell. Windows with Hyper-V runs under a monitor on real hardware too.
std::optional<bool> IsVirtualMachine(const Cpuid& cpuid);

// 0 stands for an unknown clock, in the arguments and in the result.
std::uint64_t CurrentClockHz(std::uint64_t base_hz, std::optional<double> performance_percent,
                             std::uint64_t average_reported_hz);

}  // namespace zorv::providers
