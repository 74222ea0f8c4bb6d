/*
 * Names the active power plan and reads three processor settings from it. ReadPowerPlan gets the
 * active scheme, chooses between its mains and battery values, fills the readings, and looks the
 * scheme's GUID up among the known plans. A scheme not listed there is called "Custom". Without an
 * active scheme the readings become unsupported and a general name is returned.
 */
#include "providers/windows/system/power_plan.h"

#include <windows.h>

#include <powrprof.h>

#include "platform/late_bound.h"
#include "platform/owned.h"

namespace zorv::providers {
namespace {

struct NamedPlan {
  GUID scheme;
  const char* name;
};

constexpr NamedPlan kNamedPlans[] = {
    {{0x8c5e7fda, 0xe8bf, 0x4a96, {0x9a, 0x85, 0xa6, 0xe2, 0x3a, 0x8c, 0x63, 0x5c}}, "High performance"},
    {{0xa1841308, 0x3541, 0x4fab, {0xbc, 0x81, 0xf7, 0x15, 0x56, 0xf2, 0x0b, 0x4a}}, "Power saver"},
    {{0x381b4222, 0xf694, 0x41f0, {0x96, 0x85, 0xff, 0x5b, 0xb2, 0x60, 0xdf, 0x2e}}, "Balanced"},
};

struct PolicySetting {
  GUID setting;
  // A pointer to member ties each GUID to its field, so one loop fills all the readings and a new
  // setting needs only a new table row.
  core::MetricReading core::CpuTopology::* reading;
};

constexpr GUID kProcessorSubgroup = {0x54533251, 0x82be, 0x4824, {0x96, 0xc1, 0x47, 0xb6, 0x0b, 0x74, 0x0d, 0x00}};
constexpr PolicySetting kPolicySettings[] = {
    {{0x893dee8e, 0x2bef, 0x41e0, {0x89, 0xc6, 0xb5, 0x5d, 0x09, 0x29, 0x96, 0x4c}},
     &core::CpuTopology::minimumPerformancePct},
    {{0xbc5038f7, 0x23e0, 0x4960, {0x96, 0xda, 0x33, 0xab, 0xaf, 0x59, 0x35, 0xec}},
     &core::CpuTopology::maximumPerformancePct},
    {{0x36687f9e, 0xe3a5, 0x4dbf, {0xb1, 0xdc, 0x15, 0xeb, 0x38, 0x1c, 0x68, 0x63}},
     &core::CpuTopology::energyPerformancePreferencePct},
};

core::MetricReading ReadProcessorPowerSetting(const GUID& scheme, bool on_battery, const core::Provenance& provenance,
                                              const GUID& setting) {
  using ReadIndex = DWORD WINAPI(HKEY, const GUID*, const GUID*, const GUID*, DWORD*);
  static const auto kReadOnMains = platform::FindSystemExport<ReadIndex>(L"powrprof.dll", "PowerReadACValueIndex");
  static const auto kReadOnBattery = platform::FindSystemExport<ReadIndex>(L"powrprof.dll", "PowerReadDCValueIndex");

  // Either pointer is null when powrprof.dll lacks the export, hence the test before the call.
  ReadIndex* const read = on_battery ? kReadOnBattery : kReadOnMains;
  DWORD value = 0;
  if (!read || read(nullptr, &scheme, &kProcessorSubgroup, &setting, &value) != ERROR_SUCCESS) {
    // A setting that can't be read becomes pending on its own and the others are still tried.
    return core::MakePendingReading(provenance);
  }
  return core::MakeMetricReadingFromDouble(value, provenance);
}

}  // namespace

std::string ReadPowerPlan(core::CpuTopology& topology, const core::Provenance& provenance) {
  // Windows allocates the GUID and leaves the caller to free it, which this owner does on both
  // return paths.
  platform::OwnedLocal<GUID*> scheme;
  if (PowerGetActiveScheme(nullptr, scheme.Put()) != ERROR_SUCCESS || !scheme) {
    for (const PolicySetting& policy : kPolicySettings) {
      topology.*policy.reading = core::MakeMetricReadingWithStatus(core::ReadingStatus::kUnsupported, provenance);
    }
    return "Windows power plan";
  }

  SYSTEM_POWER_STATUS power{};
  // Battery values apply only when Windows clearly reports mains power as offline. A failed call
  // or an unknown line status falls back to the mains values.
  const bool on_battery = GetSystemPowerStatus(&power) && power.ACLineStatus == AC_LINE_OFFLINE;
  for (const PolicySetting& policy : kPolicySettings) {
    topology.*policy.reading = ReadProcessorPowerSetting(*scheme.Get(), on_battery, provenance, policy.setting);
  }
  for (const NamedPlan& plan : kNamedPlans) {
    if (plan.scheme == *scheme.Get()) return plan.name;
  }
  return "Custom";
}

}  // namespace zorv::providers
