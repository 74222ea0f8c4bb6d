// What to tell the user when processor power or temperatures cannot be read. Usable from any thread.
#pragma once

#include <string>

#include "core/model/system_snapshot.h"

namespace zorv::host {

struct TelemetryHint {
  std::wstring text;      // translated; empty when there is nothing to say
  bool elevate = false;   // a click on the link text restarts the program as administrator
  std::wstring link;      // or opens this address
  std::wstring linkText;  // the part of `text` that can be clicked

  bool operator==(const TelemetryHint&) const = default;
};

TelemetryHint CpuTelemetryHint(const core::SystemSnapshot& snapshot);
std::wstring ThermalTelemetryHint(const core::SystemSnapshot& snapshot);

}  // namespace zorv::host
