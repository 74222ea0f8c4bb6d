// For each thing that the program measures or does, which Windows mechanism serves it here and how completely.
// Pages show the texts beside values that are missing or approximate. Plain functions.
#pragma once

#include "core/model/provider_status.h"

namespace zorv::providers {

struct MachineFacts {
  bool npuPresent = false;
  bool nativeQueryPresent = false;    // ntdll exports NtQuerySystemInformation
  bool nativeProcessRecords = false;  // and the process list comes from its records, not from the fallback
  bool physicalDiskProbes = false;
};

// All entries but those that a provider words itself.
core::CapabilityCatalogue DescribeMechanisms(const MachineFacts& facts);

// The entry of whichever vendor's processor this is.
core::CapabilityEntry CpuPackageTelemetryCapability(core::CapabilityEntry amd, core::CapabilityEntry intel);

}  // namespace zorv::providers
