/*
 * Runs a manually requested storage probe against a fake disk and follows the age of its capacity
 * reading. The request goes through a free function, not the telemetry object, and takes effect at
 * the next Collect. Later passes make no new request, so they show the remembered value as stale
 * until it expires.
 */
#include "providers/windows/storage_telemetry.h"

#include <gtest/gtest.h>

#include "providers/windows/hardware/storage/manual_storage_probe.h"
#include "tests/providers/windows/hardware/extras_checks.h"
#include "tests/providers/windows/hardware/storage/fake_storage.h"

namespace zorv::providers {
namespace {

using namespace tests;

constexpr char kCapacity[] = "storage.capacity_bytes";

struct ManualProbe : testing::Test {
  ManualProbe() {
    // The geometry record holds the capacity as a 64-bit number at byte 24, here 2^40 bytes.
    Put(storage.AddDisk(0, L"Disk_A.01").geometry, 24, std::int64_t{1} << 40);
    storage.AddVolume('C', {0});
  }

  core::HardwareTelemetryExtras At(std::int64_t seconds) {
    storage.snapshot.steadyTimeNs = seconds * kSecond;
    return telemetry.Collect(storage.snapshot, kOneSecondRequest);
  }

  // A missing sample is reported as kPending, so that status covers both a reading that is absent
  // and one that waits.
  core::ReadingStatus CapacityStatus(const core::HardwareTelemetryExtras& extras) {
    const auto found =
        std::ranges::find(extras.samples, kCapacity, [](const auto& sample) { return sample.key.metricId; });
    return found == extras.samples.end() ? core::ReadingStatus::kPending : found->reading.status;
  }

  FakeStorage storage;
  StorageTelemetry telemetry{storage.System(), [](const ReliabilityJob&) { return ReliabilityRead{}; }};
};

TEST_F(ManualProbe, StaysStaleThroughAPauseUntilItIsFiveMinutesOld) {
  RequestManualStorageProbe();
  EXPECT_EQ(CapacityStatus(At(10)), core::ReadingStatus::kValue);
  telemetry.Reset();
  EXPECT_EQ(CapacityStatus(At(200)), core::ReadingStatus::kStale);
  telemetry.Reset();
  // The age counts from the probe at 10 seconds, not from the last pass that showed it: 299
  // seconds is still stale, 300 is too old. The resets between passes don't drop the reading.
  EXPECT_EQ(CapacityStatus(At(309)), core::ReadingStatus::kStale);
  EXPECT_EQ(CapacityStatus(At(310)), core::ReadingStatus::kPending);
}

}  // namespace
}  // namespace zorv::providers
