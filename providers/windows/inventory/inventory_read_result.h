// What the readers of sessions, services and startup items return, and the limits that keep each read bounded.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace zorv::providers {

template <typename Row>
struct InventoryReadResult {
  std::vector<Row> rows;         // empty after a failure or a cancellation
  bool refreshed = false;        // read completely; an absent source counts as read
  bool cancelled = false;        // the stop token was seen
  std::int64_t nativeError = 0;  // a Win32 error, or a sign-extended HRESULT
  std::string message;

  static InventoryReadResult Refreshed(std::string message, std::vector<Row> rows = {}) {
    return {.rows = std::move(rows), .refreshed = true, .message = std::move(message)};
  }
  static InventoryReadResult Cancelled(std::string message) {
    return {.cancelled = true, .message = std::move(message)};
  }
  static InventoryReadResult Failed(std::int64_t error, std::string message) {
    return {.nativeError = error, .message = std::move(message)};
  }
};

struct InventoryBudget {
  std::uint64_t entryLimit = 0, byteLimit = 0;
  std::uint64_t entriesUsed = 0, bytesUsed = 0;

  // A refusal charges nothing.
  bool TryChargeEntry() {
    if (entriesUsed >= entryLimit) return false;
    ++entriesUsed;
    return true;
  }
  bool TryChargeBytes(std::uint64_t bytes) {
    if (byteLimit - bytesUsed < bytes) return false;
    bytesUsed += bytes;
    return true;
  }
};

}  // namespace zorv::providers
