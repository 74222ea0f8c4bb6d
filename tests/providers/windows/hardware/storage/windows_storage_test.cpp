/*
 * Checks against real Windows what the fakes elsewhere take for granted. The control codes are
 * compared with the SDK's at compile time, WMI is asked for an object that each machine has, and
 * both storage readers run on whatever disks are present. Since the hardware is unknown, the last
 * test asserts the form of the result and not its values.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <winioctl.h>

#include "platform/abi/storage.h"
#include "platform/owned.h"
#include "providers/windows/hardware/storage/physical_storage_telemetry.h"
#include "providers/windows/hardware/storage/reliability_counters.h"
#include "tests/providers/windows/hardware/extras_checks.h"

namespace zorv::providers {
namespace {

namespace storage = platform::storage;
using namespace tests;

// The platform's own constants are declared apart from winioctl.h, so a wrong digit in one of them
// stops the build here.
static_assert(storage::kIoctlGetDeviceNumber == IOCTL_STORAGE_GET_DEVICE_NUMBER &&
              storage::kIoctlPredictFailure == IOCTL_STORAGE_PREDICT_FAILURE &&
              storage::kIoctlQueryProperty == IOCTL_STORAGE_QUERY_PROPERTY &&
              storage::kIoctlGetDriveGeometryEx == IOCTL_DISK_GET_DRIVE_GEOMETRY_EX &&
              storage::kIoctlGetVolumeDiskExtents == IOCTL_VOLUME_GET_VOLUME_DISK_EXTENTS);

TEST(WindowsStorage, WmiGivesTextsNumbersAndAnEnd) {
  // COM must be ready before the first connection and is declared first so that it is closed after
  // the cursor and the connection are released.
  const platform::ComApartment com(COINIT_MULTITHREADED);
  EXPECT_FALSE(ConnectWmi(LR"(ROOT\NoSuchNamespace)"));
  const WmiConnection wmi = ConnectWmi(LR"(ROOT\CIMV2)");
  ASSERT_TRUE(wmi);
  const WmiCursor next = wmi(L"SELECT * FROM Win32_OperatingSystem");
  // A slow answer is no end: time-outs are retried, while an object, a failure or the end is
  // returned.
  const auto next_answer = [&] {
    auto step = next();
    while (std::holds_alternative<WmiPause>(step) && std::get<WmiPause>(step) == WmiPause::kTimedOut) step = next();
    return step;
  };

  const WmiObject system = std::get<WmiObject>(next_answer());
  EXPECT_NE(std::get<std::wstring>(system(L"Caption")).find(L"Windows"), std::wstring::npos);
  EXPECT_EQ(std::get<double>(system(L"OSType")), 18);
  // Primary exists but is a Boolean, and a type that is neither text nor number gives the same
  // empty value as an unknown property.
  EXPECT_TRUE(std::holds_alternative<std::monostate>(system(L"Primary")));
  EXPECT_TRUE(std::holds_alternative<std::monostate>(system(L"NoSuchProperty")));
  EXPECT_EQ(std::get<WmiPause>(next_answer()), WmiPause::kDone);
}

TEST(WindowsStorage, WhateverThisMachineAnswersMakesAValidFrame) {
  core::SystemSnapshot snapshot;
  snapshot.devices.push_back({.series = {core::DeviceKind::kStorage, "c"}, .name = R"(C:\)"});
  const auto probed = WindowsPhysicalStorageTelemetryState().Collect(snapshot, kOneSecondRequest, kSecond);
  ASSERT_FALSE(probed.devices.empty());
  // Volumes come after the disks, so the one in the snapshot is last however many disks the
  // machine has.
  EXPECT_EQ(probed.devices.back().name, R"(C:\)");
  EXPECT_TRUE(SurvivesFrameBuilder(probed, snapshot));
  EXPECT_TRUE(SurvivesFrameBuilder(ReadStorageReliabilityCounters({.request = kOneSecondRequest}).extras));
}

}  // namespace
}  // namespace zorv::providers
