// The bounded "grow the buffer and ask again" loop. What Windows reports can grow between two calls, so one retry
// is not enough; and a size that comes from outside must not decide how much is allocated.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>

namespace zorv::platform {

struct GrowLimits {
  std::size_t initial;  // sizes are in elements of the buffer
  std::size_t maximum;
  int attempts = 8;
};

// What a query returns: nothing when it is finished, well or badly, or else the size that it needs (0 if unknown).
using NeededSize = std::optional<std::size_t>;

// Calls `query(buffer)` until it is finished. The buffer, a vector or a string, may be kept from call to call and
// never shrinks. False when the limits were reached first.
template <typename Buffer, typename Query>
bool GrowAndRetry(Buffer& buffer, const GrowLimits& limits, Query&& query) {
  if (buffer.size() < limits.initial) buffer.resize(limits.initial);
  for (int attempt = 0; attempt < limits.attempts; ++attempt) {
    const NeededSize needed = query(buffer);
    if (!needed) return true;
    if (*needed > limits.maximum || buffer.size() >= limits.maximum) return false;
    const std::size_t wanted = *needed > buffer.size() ? *needed + *needed / 8 : buffer.size() * 2 + 1;
    buffer.resize(std::min(wanted, limits.maximum));
  }
  return false;
}

}  // namespace zorv::platform
