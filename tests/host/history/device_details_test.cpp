/*
 * Checks the text and the rows that describe one device in detail. A panel is built from a device
 * row, an optional snapshot and a thermal reading, and the text form is built from the same three
 * inputs. The tests tell apart a row that is absent, a row with a placeholder and a row with a
 * value, and they pin the exact wording and spacing.
 */
#include "host/history/device_details.h"

#include <gtest/gtest.h>

#include "host/history/performance_devices.h"
#include "tests/host/history/small_snapshots.h"
#include "tests/support/full_machine.h"

namespace zorv::host {
namespace {

using namespace tests;
using enum core::DeviceKind;

DetailRow Row(const DeviceDetailPanel& panel, std::wstring_view label) {
  for (const auto* rows : {&panel.statistics, &panel.properties}) {
    const auto found = std::ranges::find(*rows, label, &DetailRow::label);
    if (found != rows->end()) return *found;
  }
  return {.value = L"no row"};
}

TEST(DeviceDetails, InventNothingBeforeTheFirstSnapshot) {
  // A null snapshot is valid input: rows that need it show a placeholder or, like Fast Startup,
  // are left out.
  const DeviceDetailPanel cpu = BuildDeviceDetailPanel(Device(kCpu, "c"), nullptr, {});
  EXPECT_EQ(Row(cpu, L"Up time").value, L"0:00:00:00 · Boot reason unavailable");
  EXPECT_EQ(Row(cpu, L"Handles").value, L"Unavailable");
  EXPECT_EQ(Row(cpu, L"Speed").value, L"—");
  EXPECT_EQ(Row(cpu, L"Fast Startup").value, L"no row");
  EXPECT_EQ(BuildDeviceDetailRows(Device(kEnergy, "e"), nullptr, {}), L"");
  EXPECT_EQ(BuildDeviceDetailRows(Device(kThermal, "t"), nullptr, {}), L"Temperature  Unavailable\r\nThermal state  ");
}

TEST(DeviceDetails, EveryLabelOfTheTextHasAValue) {
  const auto snapshot = MakeFullMachineSnapshot();
  for (const core::DeviceSnapshot& device : BuildPerformanceDevices(*snapshot, {}, {false, false, false})) {
    // The added line end lets the check for empty values cover the last line too.
    const std::wstring text = BuildDeviceDetailRows(device, snapshot.get(), {}) + L"\r\n";
    EXPECT_GT(text.size(), 20u) << device.name;
    // Two spaces part a label from its value and five part one pair from the next. An empty value
    // thus shows as two spaces before a line end, or as seven spaces in a row.
    EXPECT_EQ(text.find(L"  \r\n"), text.npos) << device.name;
    EXPECT_EQ(text.find(L"       "), text.npos) << device.name;
    EXPECT_EQ(text.find(L"SSID  Workshop") != text.npos, device.name.starts_with("Wi-Fi")) << device.name;
  }
}

TEST(DeviceDetails, ProcessorTextTellsOfFastStartupAndVirtualProcessors) {
  // Threads add up to 3 + 4 = 7. Only one process reports handles, and the sum takes what is
  // known.
  core::SystemSnapshot snapshot = ProcessesAt(1, {{.threadCount = 3, .handleCount = Count(7)}, {.threadCount = 4}});
  snapshot.fastStartupEnabled = snapshot.cpu.virtualMachine = core::MakeFlagReadingFromBool(true, {});
  // The stale reason is shown without a stale mark, and it goes on the Fast Startup line instead
  // of beside the up time.
  snapshot.lastShutdownReason = Stale(Text("Power loss"));
  snapshot.logicalProcessorCount = 8;
  const std::wstring text = BuildDeviceDetailRows(Device(kCpu, "c", 12.5), &snapshot, {});
  // Compares only the part before the Virtualization line. The virtual machine flag is what labels
  // the 8 logical processors as virtual.
  EXPECT_EQ(text.substr(0, text.find(L"\r\nVirtualization")),
            L"Utilization  12.5%     Speed  —\r\n"
            L"Processes  2     Threads  7     Handles  7\r\n"
            L"Up time  0:00:00:00\r\n"
            L"Fast Startup  Yes · Power loss\r\n"
            L"Base speed  —     Sockets  —     Physical cores  —     Virtual processors  8");
}

TEST(DeviceDetails, ThreadsThatNobodyCountedAreNotZero) {
  // No process here sets a thread count, so the text must show a dash rather than a total of 0.
  const core::SystemSnapshot snapshot = ProcessesAt(1, {{.handleCount = Count(7)}});
  EXPECT_NE(BuildDeviceDetailRows(Device(kCpu, "c", 12.5), &snapshot, {}).find(L"Threads  —"), std::wstring::npos);
}

TEST(DeviceDetails, MemoryDerivesSwapAndSlots) {
  core::SystemSnapshot snapshot;
  // Builds the panel anew on each call, so it sees the changes made to the snapshot between the
  // checks.
  const auto value = [&](const wchar_t* label) {
    return Row(BuildDeviceDetailPanel(Device(kMemory, "m"), &snapshot, {}), label).value;
  };
  snapshot.memory.populatedMemorySlots = Stale(Count(2));
  snapshot.swapUsedBytes = Count(9);
  EXPECT_EQ(value(L"Slots used"), L"2 (stale)");
  EXPECT_EQ(value(L"Swap available"), L"Unavailable");
  snapshot.memory.totalMemorySlots = Count(4);
  snapshot.swapTotalBytes = Count(8);
  EXPECT_EQ(value(L"Slots used"), L"2 (stale) of 4");
  // Used swap, 9, exceeds the total of 8; the difference stops at 0 instead of wrapping round as
  // an unsigned number.
  EXPECT_EQ(value(L"Swap available"), L"0 B");
}

TEST(DeviceDetails, OnlyARealAdaptersAddressCanBeClicked) {
  core::DeviceSnapshot adapter = Device(kNetwork, "n");
  adapter.networkDetails.ipv4Address = Text("192.0.2.1");
  const DeviceDetailPanel single = BuildDeviceDetailPanel(adapter, nullptr, {});
  EXPECT_EQ(Row(single, L"IPv4 address").action, DetailRowAction::kNetworkAddress);
  // This address has no value, so there is nothing to act on.
  EXPECT_EQ(Row(single, L"IPv6 address").action, DetailRowAction::kNone);
  EXPECT_EQ(Row(single, L"Interface name").value, L"—");

  // The series key alone turns the row into the combined one; its addresses belong to several
  // adapters and lose their action.
  adapter.series = CombinedDeviceKey(kNetwork);
  const DeviceDetailPanel combined = BuildDeviceDetailPanel(adapter, nullptr, {});
  EXPECT_EQ(Row(combined, L"IPv4 address").action, DetailRowAction::kNone);
  EXPECT_EQ(Row(combined, L"IPv6 address").value, L"Multiple");
  EXPECT_EQ(Row(combined, L"Interface name").value, L"All interfaces");
}

TEST(DeviceDetails, TheStatusRowOffersARemedyOnlyBesideATemperature) {
  core::SystemSnapshot snapshot;
  const auto status = [&](core::DeviceKind kind, std::optional<double> celsius) {
    return Row(BuildDeviceDetailPanel(Device(kind, "d"), &snapshot, {celsius}), L"Status");
  };
  // A reference into the snapshot's map: the assignments below change what the next call of status
  // sees.
  core::CapabilityEntry& telemetry = snapshot.capabilities["cpu.package.telemetry"];
  telemetry = {core::Availability::kAccessDenied};
  EXPECT_EQ(status(kThermal, 40).action, DetailRowAction::kRestartAsAdministrator);
  // With access denied, the thermal row needs a temperature beside it, and the energy panel has no
  // such row even with one.
  EXPECT_EQ(status(kThermal, {}).value, L"no row");
  EXPECT_EQ(status(kEnergy, 40).value, L"no row");
  telemetry = {core::Availability::kUnavailable, "See https://example.org/sdk"};
  // The link is taken out of the surrounding text and becomes the target.
  EXPECT_EQ(status(kThermal, 40).target, L"https://example.org/sdk");
  telemetry.mechanism = "No driver";
  // Without a link the mechanism text is not shown; a general explanation takes its place, here
  // even without a temperature.
  EXPECT_EQ(status(kEnergy, {}).value,
            L"Windows reports no CPU package temperature or power here. System Info shows why under Capabilities.");
}

}  // namespace
}  // namespace zorv::host
