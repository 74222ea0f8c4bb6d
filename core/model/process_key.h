// The identity of one process. Windows reuses ids within milliseconds; only the creation time tells two apart.
#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <optional>

namespace zorv::core {

struct ProcessKey {
  std::uint32_t pid = 0;
  std::uint64_t startTime = 0;                 // 100 ns units since 1601
  std::optional<std::uint64_t> discriminator;  // compared only by the action dispatcher

  constexpr bool operator==(const ProcessKey& other) const { return pid == other.pid && startTime == other.startTime; }
  constexpr std::strong_ordering operator<=>(const ProcessKey& other) const {
    return pid != other.pid ? pid <=> other.pid : startTime <=> other.startTime;
  }
};

// 64-bit FNV-1a.
constexpr std::uint64_t HashProcessKey(const ProcessKey& key) {
  const std::uint64_t bits = (std::uint64_t{key.pid} << 32) ^ key.startTime;
  std::uint64_t hash = 0xcbf29ce484222325;
  for (int shift = 0; shift < 64; shift += 8) hash = (hash ^ ((bits >> shift) & 0xff)) * 0x100000001b3;
  return hash;
}

}  // namespace zorv::core

template <>
struct std::hash<zorv::core::ProcessKey> {
  std::size_t operator()(const zorv::core::ProcessKey& key) const noexcept { return zorv::core::HashProcessKey(key); }
};
