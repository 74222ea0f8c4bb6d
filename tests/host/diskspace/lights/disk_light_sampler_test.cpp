/*
 * Checks how disk counters are read through device control and how a sampler does this on a
 * worker, using fake volumes that count what is done to them. Requests go to the worker, a
 * notification says that results wait, and the test takes them. The volumes are held by shared
 * pointers because a stuck worker can outlive its sampler.
 */
#include "host/diskspace/lights/disk_light_sampler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>

namespace zorv::host {
namespace {

using namespace std::chrono_literals;

// Volumes whose counters always say 3 and 4.
struct Volumes {
  // `enabled` rises with each successful read and falls with each switch-off, so 0 means that the
  // two balance.
  std::atomic<int> opened = 0, enabled = 0, notified = 0;
  std::atomic<bool> stuck = false, entered = false, failing = false;
};

DiskDeviceOpener OpenerOf(const std::shared_ptr<Volumes>& volumes) {
  return [volumes](const std::wstring& path) -> platform::DeviceControl {
    // The tests pass `one\` but only `one` opens here, so the source has to drop the trailing
    // backslash.
    if (path != L"one" && path != L"two") return nullptr;
    ++volumes->opened;
    return [volumes](std::uint32_t code, core::ByteSpan, std::span<std::byte> output) -> platform::DeviceReply {
      if (code == platform::kIoctlDiskPerformanceOff) return --volumes->enabled, platform::DeviceReply{};
      // `entered` is set once, before the wait, so a test can tell that the worker is inside a
      // read.
      for (volumes->entered = true; volumes->stuck;) std::this_thread::sleep_for(1ms);
      if (volumes->failing) return {.error = 21};
      ++volumes->enabled;
      const std::int64_t bytes[] = {3, 4};
      std::memcpy(output.data(), bytes, sizeof bytes);
      return {.size = output.size()};
    };
  };
}

// A false result comes after 5000 tries with a sleep of 1 ms each, so after at least five seconds.
bool Eventually(const std::function<bool()>& condition) {
  for (int i = 0; i < 5000; ++i, std::this_thread::sleep_for(1ms)) {
    if (condition()) return true;
  }
  return false;
}

class DiskLightSamplerTest : public testing::Test {
 protected:
  const std::shared_ptr<Volumes> volumes_ = std::make_shared<Volumes>();
  // The optional lets a test destroy the sampler early and watch what its worker still does.
  std::optional<DiskLightSampler> sampler_{
      std::in_place,
      DiskLightSystem{std::make_unique<ProbeDiskLightSource>(OpenerOf(volumes_)),
                      [] { return std::vector<PhysicalDiskInfo>(2); }, [] { return 7; }},
      [volumes = volumes_] { return ++volumes->notified > 0; }};
};

TEST(ProbeDiskLightSource, SumsVolumesKeepsThemOpenAndLeavesNoCounterSwitchedOn) {
  const auto volumes = std::make_shared<Volumes>();
  {
    ProbeDiskLightSource source(OpenerOf(volumes));
    const std::vector<std::wstring> paths = {L"one\\", L"two\\"};
    // Two volumes with 3 and 4 each sum to 6 and 8, and five rounds still open each volume just
    // once.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(source.ReadCounters(paths), (DiskByteCounters{6, 8}));
    EXPECT_EQ(volumes->opened, 2);
    EXPECT_FALSE(source.ReadCounters({}));
    // One volume that cannot be opened voids the whole sum, so no partial figure is given.
    EXPECT_FALSE(source.ReadCounters(std::vector<std::wstring>{L"one\\", L"absent\\"}));

    volumes->failing = true;
    EXPECT_FALSE(source.ReadCounters(paths));
    volumes->failing = false;
    EXPECT_TRUE(source.ReadCounters(paths));
    // Failure and recovery cost one more opening, 2 + 1 = 3, so the other volume was kept open.
    EXPECT_EQ(volumes->opened, 3);
  }
  EXPECT_EQ(volumes->enabled, 0);
}

TEST_F(DiskLightSamplerTest, NotifiesOnceUntilTakenAndForgetsDroppedVolumes) {
  sampler_->SetDevices({{"a", {L"one\\"}}, {"empty", {}}, {"b", {L"two\\"}}});
  ASSERT_TRUE(sampler_->RequestEnumeration());
  // A request is refused while an earlier one is pending, hence the retries. Nothing is taken in
  // between, so all the results share one notification.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(Eventually([&] { return sampler_->RequestSample(); }));
  EXPECT_EQ(volumes_->notified, 1);
  EXPECT_TRUE(sampler_->IsBusy());
  EXPECT_EQ(sampler_->TakeEnumeration().value().size(), 2u);
  EXPECT_FALSE(sampler_->IsBusy());
  // The device without volumes yields no sample, which puts `b` second.
  EXPECT_EQ(sampler_->TakeSamples().at(1).id, "b");

  sampler_->SetDevices({});
  EXPECT_TRUE(Eventually([&] { return volumes_->enabled == 0; }));
}

TEST_F(DiskLightSamplerTest, LeavesAStuckWorkerBehindWhichThenCleansUpInSilence) {
  volumes_->stuck = true;
  sampler_->SetDevices({{"a", {L"one\\"}}});
  ASSERT_TRUE(sampler_->RequestSample());
  ASSERT_TRUE(Eventually([&] { return volumes_->entered.load(); }));
  EXPECT_FALSE(sampler_->RequestSample());
  sampler_.reset();

  volumes_->stuck = false;
  // A count of 1 means that the worker and the opener have let go of the volumes, so the numbers
  // checked next are final.
  EXPECT_TRUE(Eventually([&] { return volumes_.use_count() == 1; }));
  EXPECT_EQ(volumes_->enabled, 0);
  EXPECT_EQ(volumes_->notified, 0);
}

}  // namespace
}  // namespace zorv::host
