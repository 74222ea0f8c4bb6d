// Traces on disk. A trace is the user's evidence: saving never replaces a file, and a failure leaves none behind.
// Usable on any thread.
#pragma once

#include <optional>
#include <string>

#include "host/recorder/trace/trace_json.h"

namespace zorv::host {

// The reason, when it was not saved.
std::optional<TraceMessage> SaveTrace(const FlightRecorderTrace& trace, const std::wstring& path);
TraceParseResult LoadTrace(const std::wstring& path);

// A save that was killed leaves its hidden temporary behind, in the user's documents. This removes those that are so
// old that no save can still be under way on them, of this copy of the program or another.
void RemoveStaleTraceTemporaries(const std::wstring& folder);

// A path in the folder that is not taken.
std::wstring DefaultTraceFileName(const std::wstring& folder, const std::wstring& stamp);

}  // namespace zorv::host
