// Who made the processor, which decides whose sensor library is worth loading. Usable from any thread.
#pragma once

#include <string>

#include "platform/registry.h"

namespace zorv::providers {

inline std::wstring ProcessorVendorIdentifier() {
  return platform::RegistryKey::Open(HKEY_LOCAL_MACHINE, LR"(HARDWARE\DESCRIPTION\System\CentralProcessor\0)")
      .ReadText(L"VendorIdentifier")
      .value_or(L"");
}

inline bool IsGenuineIntel() { return ProcessorVendorIdentifier() == L"GenuineIntel"; }
inline bool IsAuthenticAmd() { return ProcessorVendorIdentifier() == L"AuthenticAMD"; }

}  // namespace zorv::providers
