/*
 * Checks how a machine snapshot becomes the text of the system information page: the tree of
 * categories and sections, the plain-text report, the table rows of a section, and readable names
 * for provider ids. The inputs are values in memory, so no window is opened. Expected texts are
 * compared literally, including order, indentation and line ends.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "host/pages/system_info/system_info_page.h"
#include "tests/support/full_machine.h"

namespace zorv::host {
namespace {

using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

// Flattens the tree to category/section names in tree order, so one ElementsAre checks both
// presence and order.
std::vector<std::wstring> SectionIds(const core::SystemSnapshot& snapshot) {
  std::vector<std::wstring> ids;
  for (const SystemInfoCategory& category : BuildSystemInfoTree(snapshot)) {
    for (const SystemInfoNode& section : category.sections) ids.push_back(category.name + L'/' + section.name);
  }
  return ids;
}

TEST(SystemInfoTree, HoldsOnlyWhatTheSnapshotHas) {
  // Even an empty snapshot yields these two sections; the hardware and network ones drop out
  // instead of appearing empty.
  EXPECT_THAT(SectionIds({}), ElementsAre(L"Software/operating-system", L"Diagnostics/snapshot"));
  EXPECT_THAT(
      SectionIds(*tests::MakeFullMachineSnapshot()),
      ElementsAre(L"Hardware/hardware-overview", L"Hardware/processor", L"Hardware/memory", L"Hardware/graphics",
                  L"Hardware/storage", L"Hardware/power", L"Network/network", L"Software/operating-system",
                  L"Diagnostics/providers", L"Diagnostics/capabilities", L"Diagnostics/snapshot"));
}

TEST(SystemInfoReport, WritesTheTreeIndentedAndThenThePreviousRun) {
  core::SystemSnapshot snapshot;
  snapshot.cpuBusyPct = core::MakeMetricReadingWithProvenance(12.34, {});
  // A denied reading gets no line: the expected report goes from Utilization straight to Memory.
  snapshot.cpuKernelPct = core::MakeMetricReadingWithStatus(core::ReadingStatus::kAccessDenied, {});
  // This must read 3199 MT/s: the fraction of a million is cut off, where rounding would give
  // 3200.
  snapshot.memory.memorySpeed = core::MakeMetricReadingFromUnsigned(3'199'999'999, {});
  // Copy has no utilization, so 3D is the one engine listed.
  snapshot.devices.push_back(
      {.series = {core::DeviceKind::kGpu},
       .engines = {{.label = "3D", .utilization = core::MakeMetricReadingFromDouble(5, {})}, {.label = "Copy"}}});
  // The paused service counts in the total of 3 but in neither figure in brackets.
  snapshot.services = core::MakeSharedList<core::ServiceSnapshot>({{.state = core::ServiceState::kRunning},
                                                                   {.state = core::ServiceState::kStopped},
                                                                   {.state = core::ServiceState::kPaused}});

  const std::wstring report = BuildSystemInfoReport(snapshot, {{true, "yesterday", "disk", false, false}});
  EXPECT_THAT(report,
              StartsWith(L"ZORV 1.0.1 — RTM.1 (build 0)\r\nHardware\r\nProcessor\r\n  Utilization: 12.3% (stale)\r\n"
                         L"Memory\r\n  Speed: 3199 MT/s\r\n"
                         L"Graphics\r\n  Graphics\r\n    Engines\r\n      3D: 5.0%\r\n"
                         L"Software\r\nOperating System\r\n  Processes: 0\r\n  User sessions: 0\r\n"
                         L"  Services: 3 (1 running, 1 stopped)\r\n"));
  EXPECT_THAT(report,
              EndsWith(L"  Last sampling phase: disk\r\n  First collection complete: No\r\n  Exited cleanly: No\r\n"));
  EXPECT_THAT(BuildSystemInfoReport(snapshot, std::nullopt), Not(HasSubstr(L"Previous run")));
}

TEST(SystemInfoRows, ACollapsedRowHidesItsDescendants) {
  // With Engines collapsed, its child 3D gets no row, while Engines itself and its sibling Bus
  // stay. The section has no row either, but its name is part of the keys.
  const SystemInfoNode section = {
      L"graphics", L"Graphics", {{L"GPU", L"", {{L"Engines", L"", {{L"3D", L"5%"}}}, {L"Bus", L"1"}}}}};
  std::vector<std::wstring> keys;
  for (const DisplayRow& row : BuildSystemInfoRows(section, {L"category/graphics/GPU/Engines"}))
    keys.push_back(row.key);
  EXPECT_THAT(keys,
              ElementsAre(L"category/graphics/GPU", L"category/graphics/GPU/Engines", L"category/graphics/GPU/Bus"));
}

TEST(ProviderDisplayName, MakesWordsOfAnId) {
  // A leading "windows" is dropped unless it is the whole id. Separators and inner capitals part
  // words, digits stay with the letters before them, and an id without words comes back unchanged.
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L"windows.appHistory.srum", L"App history SRUM"},
      {L"windows.gpu.dxcore", L"GPU DXCore"},
      {L"intel.dynamic-tuning", L"Intel dynamic tuning"},
      {L"windows.startup.userRun32Key", L"Startup user run32 key"},
      {L"windows", L"Windows"},
      {L"-./", L"-./"}};
  for (const auto& [id, name] : cases) EXPECT_EQ(ProviderDisplayName(id), name);
}

}  // namespace
}  // namespace zorv::host
