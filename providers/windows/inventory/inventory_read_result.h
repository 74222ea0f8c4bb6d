// What the readers of sessions, services and startup items return, and the limits that keep each read bounded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zorv::providers {

template <typename Row>
struct InventoryReadResult {
  std::vector<Row> rows;         // empty after a failure or a cancellation
  bool refreshed = false;        // read completely; an absent source counts as read
  bool cancelled = false;        // the stop token was seen
  std::int64_t nativeError = 0;  // a Win32 error, or a sign-extended HRESULT
  std::string message;
};

struct InventoryBudget {
  std::uint64_t pageLimit = 0, entryLimit = 0, byteLimit = 0;
  std::uint64_t pagesUsed = 0, entriesUsed = 0, bytesUsed = 0;

  // A refusal charges nothing.
  bool TryChargeBytes(std::uint64_t bytes) {
    if (byteLimit - bytesUsed < bytes) return false;
    bytesUsed += bytes;
    return true;
  }
};

}  // namespace zorv::providers
