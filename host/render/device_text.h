// How devices are ordered, named and described in lists. Usable from any thread.
#pragma once

#include <optional>
#include <string>

#include "core/model/device_snapshot.h"

namespace zorv::host {

int DeviceKindOrder(core::DeviceKind kind);
std::wstring DeviceKindText(core::DeviceKind kind);     // "disk"
std::string DeviceKeyText(const core::SeriesKey& key);  // "disk:" and the device's id
bool DeviceHasData(const core::DeviceSnapshot& device);

// The lines that assistive tools read for a row of the device list.
std::wstring PerformanceDeviceTitle(const core::DeviceSnapshot& device, int processor_count);

// "Ethernet · 1 Gbps · 2.5%", where the share is that of the busier direction. Nothing without a link speed.
std::optional<std::wstring> FormatLinkSpeed(const core::UnsignedReading& bits_per_second,
                                            const core::TextReading& connection_type,
                                            const core::MetricReading& receive_rate,
                                            const core::MetricReading& send_rate);

}  // namespace zorv::host
