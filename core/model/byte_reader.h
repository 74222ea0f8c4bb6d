// Bounds-checked reads from bytes that Windows, firmware or a device handed back.
#pragma once

#include <cstddef>
#include <cstring>
#include <optional>
#include <span>
#include <type_traits>

namespace zorv::core {

using ByteSpan = std::span<const std::byte>;

inline std::optional<ByteSpan> SliceAt(ByteSpan bytes, std::size_t offset, std::size_t size) {
  if (offset > bytes.size() || size > bytes.size() - offset) return std::nullopt;
  return bytes.subspan(offset, size);
}

// The little-endian number or plain record at `offset`, which need not be aligned.
template <typename T>
  requires std::is_trivially_copyable_v<T>
std::optional<T> ReadAt(ByteSpan bytes, std::size_t offset) {
  const auto slice = SliceAt(bytes, offset, sizeof(T));
  if (!slice) return std::nullopt;
  T value;
  std::memcpy(&value, slice->data(), sizeof(T));
  return value;
}

}  // namespace zorv::core
