// Counter arithmetic that sticks at the largest value instead of wrapping round to a small one.
#pragma once

#include <cstdint>
#include <limits>

namespace zorv::core {

constexpr std::uint64_t SaturatingAdd(std::uint64_t a, std::uint64_t b) {
  constexpr auto kLargest = std::numeric_limits<std::uint64_t>::max();
  return a > kLargest - b ? kLargest : a + b;
}

constexpr std::uint64_t SaturatingMultiply(std::uint64_t a, std::uint64_t b) {
  constexpr auto kLargest = std::numeric_limits<std::uint64_t>::max();
  return b != 0 && a > kLargest / b ? kLargest : a * b;
}

}  // namespace zorv::core
