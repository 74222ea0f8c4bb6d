// The Win32 errors that code without a Windows header has to report or recognise.
#pragma once

#include <cstdint>

namespace zorv::platform {

inline constexpr std::uint32_t kErrorInvalidData = 13;
inline constexpr std::uint32_t kErrorGenFailure = 31;
inline constexpr std::uint32_t kErrorMoreData = 234;
inline constexpr std::uint32_t kErrorNotFound = 1168;
inline constexpr std::uint32_t kErrorCancelled = 1223;

// A failure is never reported as error 0.
constexpr std::uint32_t ErrorOrGenFailure(std::uint32_t error) { return error != 0 ? error : kErrorGenFailure; }

}  // namespace zorv::platform
