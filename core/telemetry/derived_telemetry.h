// The telemetry that a snapshot holds without any provider's help: a device for the processor, each logical
// processor, the memory, the battery and each device row, and a metric for each reading that has something to say.
#pragma once

#include "core/model/system_snapshot.h"
#include "core/telemetry/metric_entry.h"

namespace zorv::core {

void DeriveSystemTelemetry(const SystemSnapshot& snapshot, TelemetryDraft& draft);
// Comes second: the processor's and the memory's rows take over the attributes that the first gave their devices.
void DeriveDeviceRowTelemetry(const SystemSnapshot& snapshot, TelemetryDraft& draft);

}  // namespace zorv::core
