// Turns a snapshot into the flight recorder's records. Usable on any thread.
#pragma once

#include <string>
#include <string_view>

#include "core/model/system_snapshot.h"
#include "host/recorder/trace/trace_model.h"

namespace zorv::host {

TraceHeader BuildTraceHeader(const core::SystemSnapshot& snapshot, std::string_view platform = "windows");

// Has the header's dimensions, whatever the snapshot's are, and no value that ValidateTrace would refuse.
TraceSample BuildTraceSample(const core::SystemSnapshot& snapshot, const TraceHeader& header, double t);

}  // namespace zorv::host
