// The readers against the machine that runs the test, checked by asking Windows in another way.
#include <gtest/gtest.h>
#include <windows.h>

#include "platform/environment.h"
#include "platform/utf.h"
#include "providers/windows/system/cpu_metadata.h"
#include "providers/windows/system/logical_volumes.h"
#include "providers/windows/system/memory_status.h"
#include "providers/windows/system/network_interfaces.h"
#include "providers/windows/system/os_identity.h"
#include "providers/windows/system/power_status.h"
#include "providers/windows/system/processor_times.h"

namespace zorv::providers {
namespace {

using core::ReadingStatus;

TEST(RealMachine, DescribesEveryProcessor) {
  // Counts over all processor groups, since a count for one group would fall short on a machine
  // with more than 64 logical processors.
  const std::size_t count = GetActiveProcessorCount(ALL_PROCESSOR_GROUPS);
  core::CpuTopology topology;
  const core::CpuDetails cpu = CpuMetadataReader().ReadCpuMetadata({}, 1, topology);
  EXPECT_EQ(cpu.processorName.status, ReadingStatus::kValue);
  EXPECT_GE(cpu.physicalCores.value, 1u);
  // Cores that run two threads make this smaller than the logical count, never larger.
  EXPECT_LE(cpu.physicalCores.value, count);
  // A frequency left in megahertz, such as 3000, would fail here.
  EXPECT_GT(cpu.baseFrequencyHz.value, 100'000'000u);
  EXPECT_EQ(topology.logicalProcessorFrequencies.size(), count);
  ASSERT_TRUE(topology.packageMap);
  EXPECT_EQ(topology.packageMap->processors.size(), count);

  const LogicalProcessorTimesReading reading = ProcessorTimesReader().ReadLogicalProcessorTimes();
  ASSERT_EQ(reading.rows.size(), count);
  // Windows counts idle time as part of kernel time, and the busy share depends on that.
  for (const auto& row : reading.rows) EXPECT_GE(row.times.kernel, row.times.idle);
  EXPECT_GT(ReadSystemTimes().times.kernel, 0u);
}

TEST(RealMachine, ReadsMemoryAndPower) {
  // The call fails unless dwLength is set beforehand.
  MEMORYSTATUSEX status{.dwLength = sizeof(status)};
  ASSERT_TRUE(GlobalMemoryStatusEx(&status));
  core::SystemSnapshot snapshot;
  ReadMemoryStatus(snapshot, {}, 1);
  ASSERT_EQ(snapshot.physicalTotalBytes.value, status.ullTotalPhys);
  // Memory in use changes between the two calls, so only the sum can be compared with what Windows
  // reported earlier.
  EXPECT_EQ(*snapshot.physicalInUseBytes.value + *snapshot.physicalAvailableBytes.value, status.ullTotalPhys);
  EXPECT_GT(snapshot.memory.commitLimitBytes.value, 0u);

  CollectPowerStatus(snapshot, {}, 1);
  EXPECT_TRUE(core::ReadingHasValue(snapshot.lowPowerMode));
  // Not every machine can report its power draw, so a reading without a value passes as long as it
  // is no longer pending.
  EXPECT_NE(snapshot.systemPowerW.status, ReadingStatus::kPending);
}

TEST(RealMachine, FindsTheSystemVolume) {
  const DiskDeviceReadResult result = LogicalVolumeReader().ReadDiskDevices({}, 1);
  EXPECT_TRUE(result.complete) << result.message;
  // The first three characters are the drive root, such as C:\, which is also how the reader names
  // a volume.
  const std::wstring root = platform::WindowsFolder().substr(0, 3);
  ULARGE_INTEGER total{};
  ASSERT_TRUE(GetDiskFreeSpaceExW(root.c_str(), nullptr, &total, nullptr));

  const auto volume = std::ranges::find(result.devices, platform::ToUtf8(root), &core::DeviceSnapshot::name);
  ASSERT_NE(volume, result.devices.end());
  EXPECT_EQ(volume->capacityBytes.value, total.QuadPart);
  // Comparing addresses checks both sides at once: the volume found is marked as the system disk,
  // and no other one is.
  for (const auto& device : result.devices) EXPECT_EQ(device.storage.isSystemDisk.value, &device == &*volume);
}

TEST(RealMachine, ListsInterfacesWithoutTheLoopback) {
  const NetworkInterfaceReadResult result = ReadNetworkInterfaces({}, {});
  EXPECT_TRUE(result.succeeded) << result.note;
  for (const NetworkInterfaceRow& row : result.rows) {
    // A row is identified by its GUID or its LUID; the text is streamed so that a failure shows
    // which form turned up instead.
    EXPECT_TRUE(row.identity.starts_with("guid:{") || row.identity.starts_with("luid:")) << row.identity;
    EXPECT_NE(row.ipv4Address, "127.0.0.1");
  }
}

TEST(RealMachine, NamesWindows) {
  const OsIdentity identity = ReadOsIdentity();
  EXPECT_NE(identity.productName.find("Windows"), std::string::npos) << identity.productName;
  // stoi throws on text that does not start with a number, so an empty build fails the test too.
  EXPECT_GE(std::stoi(identity.build), 10'240);
}

}  // namespace
}  // namespace zorv::providers
