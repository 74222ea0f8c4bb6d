#include <gtest/gtest.h>

#include <future>
#include <stdexcept>

#include "providers/windows/hardware/storage/storage_metrics.h"
#include "providers/windows/hardware/storage/storage_reliability_telemetry.h"
#include "tests/providers/windows/hardware/extras_checks.h"
#include "tests/providers/windows/hardware/storage/fake_storage.h"

namespace zorv::providers {
namespace {

using namespace std::chrono_literals;
using namespace tests;
using core::ReadingStatus;
using Steps = std::vector<std::variant<WmiObject, WmiPause>>;

// Each object owns a copy of its properties. The lambda is mutable because operator[] inserts a
// default WmiValue for a name that is not there, which is how a missing property looks.
WmiObject Object(std::map<std::wstring, WmiValue> properties) {
  return [properties](const wchar_t* name) mutable { return properties[name]; };
}

struct ReliabilityCounters : testing::Test {
  ReliabilityRead Read(const Steps& disks, const Steps& counters) {
    // The exact disk query gets the first script and any other query gets the counters, so a
    // change to the query's text in the provider must be made here too.
    const WmiConnection wmi = [&](std::wstring_view query) -> WmiCursor {
      const Steps& steps = query == L"SELECT * FROM MSFT_PhysicalDisk" ? disks : counters;
      // The cursor keeps its own position but refers to the caller's steps, which live until Read
      // returns.
      return [this, &steps, next = std::size_t{0}]() mutable -> Steps::value_type {
        if (next == steps.size()) return WmiPause::kDone;
        // Each pause costs a quarter of a second, whatever its kind, while objects cost nothing.
        // This is the one thing that moves the clock.
        if (std::holds_alternative<WmiPause>(steps[next])) now += kSecond / 4;
        return steps[next++];
      };
    };
    ReliabilityJob job{.request = kOneSecondRequest, .cancel = cancel.get_token()};
    for (const auto& device : storage.snapshot.devices) job.volumes.push_back({device.series, device.name});
    ReliabilityRead read = QueryReliabilityCounters(job, wmi, storage.System(), [this] { return now; });
    EXPECT_TRUE(SurvivesFrameBuilder(read.extras));
    return read;
  }

  FakeStorage storage;
  std::stop_source cancel;
  std::int64_t now = 0;
  const WmiObject healthy = Object({{L"DeviceId", L"0"}, {L"HealthStatus", 0.0}});
};

// Disk 0 has a single volume and lands on it; disk 1 has two and gets a device of its own. Disk 2
// brings nothing usable, as 1.5 is no health state, and so no device.
TEST_F(ReliabilityCounters, LandOnADisksOnlyVolumeOrElseOnADeviceOfTheirOwn) {
  const std::string only = storage.AddVolume('C', {0});
  storage.AddVolume('D', {1});
  storage.AddVolume('E', {1});
  const auto [extras, incomplete] = Read(
      {Object({{L"DeviceId", L"0"}, {L"HealthStatus", 2.0}, {L"SerialNumber", L"S1"}}),
       Object({{L"DeviceId", L"1"}, {L"HealthStatus", 5.0}, {L"FriendlyName", L"Acme"}}),
       Object({{L"DeviceId", L"2"}, {L"HealthStatus", 1.5}})},
      {Object({{L"DeviceId", L"0"}, {L"PowerOnHours", 1234.0}}),
       Object({{L"DeviceId", L"1"}, {L"ReadErrorsTotal", L"17"}, {L"WriteErrorsTotal", L"none"}, {L"Wear", L"inf"}}),
       Object({{L"Temperature", 30.0}}), Object({{L"ObjectId", L"Pool"}, {L"TemperatureMax", 70.0}})});

  EXPECT_FALSE(incomplete);
  EXPECT_EQ(ValuesOf(extras), (MetricValues{{"storage.health.critical_warning", 1},
                                            {"storage.smart.power_on_seconds", 4'442'400},
                                            {"storage.smart.read_errors_total", 17},
                                            {"storage.temperature.maximum.celsius", 70}}));
  ASSERT_EQ(extras.devices.size(), 3u);
  EXPECT_EQ(extras.devices[0].id, only);
  EXPECT_EQ(extras.devices[0].attributes, (core::DeviceAttributes{{"physicalDiskNumber", "0"}, {"serial", "S1"}}));
  EXPECT_TRUE(extras.devices[1].id.starts_with("windows/storage/reliability/physical-disk-1-"));
  EXPECT_EQ(extras.devices[1].name, "Acme");
  EXPECT_EQ(extras.devices[2].name, "Physical Disk");
}

TEST_F(ReliabilityCounters, AreIncompleteOnlyWhenCutShort) {
  // A counter query that fails before its first object leaves the result complete; a disk query
  // that breaks off after one does not.
  EXPECT_FALSE(Read({healthy}, {WmiPause::kFailed}).incomplete);
  EXPECT_TRUE(Read({healthy, WmiPause::kFailed}, {}).incomplete);
  // The time limit covers both queries together: three pauses make 0.75 seconds and pass, two and
  // two make a full second and do not. The clock runs on from one Read to the next, so the limit
  // has to count from the start of each.
  EXPECT_FALSE(Read(Steps(3, WmiPause::kTimedOut), {}).incomplete);
  EXPECT_TRUE(Read(Steps(2, WmiPause::kTimedOut), Steps(2, WmiPause::kTimedOut)).incomplete);

  // Asks for the stop while one of its properties is being read, so the cancellation falls in the
  // middle of a query. What the healthy disk gave before is discarded too. A stop source cannot be
  // rearmed, so this read must come last.
  const WmiObject cancelling = [this](const wchar_t*) { return cancel.request_stop(), WmiValue(); };
  const ReliabilityRead cancelled = Read({healthy}, {cancelling});
  EXPECT_TRUE(cancelled.incomplete && cancelled.extras.samples.empty());
}

// A read reports the second at which it was asked for, unless that is the one at which it fails.
struct ReliabilityProvider : testing::Test {
  static constexpr std::int64_t kFailingSecond = 61;

  core::HardwareTelemetryExtras At(std::int64_t seconds) {
    return provider.Collect({}, kOneSecondRequest, seconds * kSecond);
  }

  // Polls for up to ten seconds of real time, as the read ends on another thread, while the
  // provider's clock stands at `now`. The first fresh result decides: its value is the second at
  // which the read was asked for.
  bool ShowsFreshReadOf(std::int64_t asked, std::int64_t now) {
    for (int attempt = 0; attempt < 2000; ++attempt, std::this_thread::sleep_for(5ms)) {
      const auto extras = At(now);
      if (AllSamplesHave(extras, ReadingStatus::kValue)) return extras.samples[0].reading.value == asked;
    }
    return false;
  }

  // Runs on the worker's thread. The exception has to be caught there, or it would end the
  // process.
  WindowsStorageReliabilityTelemetryState provider{[](const ReliabilityJob& job) {
    if (job.passTimeNs == kFailingSecond * kSecond) throw std::runtime_error("WMI broke");
    ReliabilityRead read;
    StorageMetricWriter{read.extras, "disk", {}, 0}.Add(kDiskLifeUsed, "", job.passTimeNs / kSecond);
    return read;
  }};
};

// The first call starts a read and has nothing to show yet. At second 31 the old values turn stale
// while a new read runs, and its result is there by second 32. The next one, at 61, throws, and
// five seconds later another is made instead of after thirty.
TEST_F(ReliabilityProvider, RenewsEveryThirtySecondsAndSoonerAfterAFailure) {
  EXPECT_TRUE(At(1).samples.empty());
  EXPECT_TRUE(ShowsFreshReadOf(1, 30));
  EXPECT_TRUE(AllSamplesHave(At(31), ReadingStatus::kStale));
  EXPECT_TRUE(ShowsFreshReadOf(31, 32));
  EXPECT_TRUE(AllSamplesHave(At(kFailingSecond), ReadingStatus::kStale));
  EXPECT_TRUE(ShowsFreshReadOf(kFailingSecond + 5, kFailingSecond + 5));

  provider.Reset();
  // The reset drops the last values, so there is nothing to show as stale until the new read is
  // done.
  EXPECT_TRUE(At(70).samples.empty());
  EXPECT_TRUE(ShowsFreshReadOf(70, 70));
}

// Each test starts with the worker's thread inside a job that cannot end before release is set.
// Waiting for the start matters: a job that was still queued would test something else.
struct BlockedWorker : testing::Test {
  void SetUp() override {
    auto started = std::make_shared<std::promise<void>>();
    // The job owns its share of both promise states, because it can still be running when the
    // worker, or even the fixture, is gone.
    ASSERT_TRUE(worker->Submit([started, released = release.get_future().share()] {
      started->set_value();
      released.wait();
      return 1;
    }));
    started->get_future().wait();
  }

  std::promise<void> release;
  std::optional<detail::TelemetryWorker<int>> worker{std::in_place};
};

TEST_F(BlockedWorker, NeverDeliversAJobFromBeforeAReset) {
  worker->Reset();
  // Refused because the old job still holds the thread, even though its result is no longer
  // wanted.
  EXPECT_FALSE(worker->Submit([] { return 2; }));
  release.set_value();
  // The 1 from the released job is thrown away. Once this call is back the worker accepts jobs
  // again.
  EXPECT_FALSE(worker->TakeCompleted(30s));
  EXPECT_TRUE(worker->Submit([] { return 3; }));
  EXPECT_EQ(worker->TakeCompleted(30s).value(), 3);
}

TEST_F(BlockedWorker, IsDestroyedWithoutWaiting) {
  // Release is set after this line, so a destructor that joined the thread would hang here.
  worker.reset();
  release.set_value();
  std::this_thread::sleep_for(50ms);  // lets the sanitizers watch the thread end
}

}  // namespace
}  // namespace zorv::providers
