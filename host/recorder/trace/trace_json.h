// The text of a .zorvtrace file: one compact JSON object. Usable on any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/recorder/trace/trace_model.h"

namespace zorv::host {

enum class TraceLoadStatus {
  kOk = 0,
  kInvalidTrace = 1,
  kNewerVersion = 2,
  kIncompatiblePlatform = 3,
  kTooLarge = 4,
  kNotRegularFile = 5,
  kReadFailed = 6,
};

struct TraceParseResult {
  TraceLoadStatus status;
  TraceMessage message;                                     // empty on success
  std::optional<FlightRecorderTrace> trace = std::nullopt;  // present exactly on success, and then valid
};

std::string SerializeTrace(const FlightRecorderTrace& trace);
// Passes over keys that it does not know.
TraceParseResult ParseTrace(std::string_view text);

}  // namespace zorv::host
