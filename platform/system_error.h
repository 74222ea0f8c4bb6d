// What a Win32 error means for a reading.
#pragma once

#include <cstdint>

#include "core/model/reading.h"

namespace zorv::platform {

// Spelled out so that parsers, which include no Windows header, can use it.
constexpr core::ReadingStatus Win32ErrorCategory(std::uint32_t error) {
  constexpr std::uint32_t kAccessDenied = 5, kPrivilegeNotHeld = 1314;
  constexpr std::uint32_t kNotSupported = 50, kCallNotImplemented = 120, kProcNotFound = 127;
  if (error == kAccessDenied || error == kPrivilegeNotHeld) return core::ReadingStatus::kAccessDenied;
  if (error == kNotSupported || error == kCallNotImplemented || error == kProcNotFound) {
    return core::ReadingStatus::kUnsupported;
  }
  return core::ReadingStatus::kFailed;
}

}  // namespace zorv::platform
