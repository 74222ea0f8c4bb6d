/*
 * Runs the live history, the snapshot feed and the graph clock together on a plain popup window,
 * without the rest of the program. Install puts a finished snapshot into the feed and records it
 * at once, for tests of what the history holds. Publish takes the longer way through the engine
 * and the feed, for tests of the clock, which glides from one graph time to the next. Those tests
 * then call Tick to deliver the timer message that moves the clock on.
 */
#include "host/shell/live_history.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "host/render/rect.h"
#include "host/shell/animator.h"
#include "host/shell/graph_clock.h"
#include "host/shell/snapshot_feed.h"
#include "tests/host/history/small_snapshots.h"
#include "tests/support/full_machine.h"

namespace zorv::host {
namespace {

using namespace tests;
using enum core::DeviceKind;

class FullMachineSource final : public core::ISnapshotSource {
 public:
  std::shared_ptr<core::SystemSnapshot> Collect(const core::SampleRequest& request) override {
    return MakeFullMachineSnapshot({.sequence = request.sequence});
  }
  void ResetSamplingState() override {}
};

class LiveHistoryTest : public testing::Test {
 protected:
  // Members are destroyed in reverse order, which would leave the window alive after the router
  // and the others that use it. Destroying it here, while they still exist, avoids that.
  ~LiveHistoryTest() override { window_.Reset(); }

  void Install(core::SystemSnapshot snapshot) {
    feed_.InstallFixture(std::make_shared<core::SystemSnapshot>(std::move(snapshot)));
    history_.RecordSnapshot();
  }

  // Has the engine wake the feed, which then takes a snapshot of this time in place of the engine's.
  void Publish(std::int64_t time) {
    feed_.SetFilter([time](core::SharedSnapshot) { return std::make_shared<core::SystemSnapshot>(SnapshotAt(time)); });
    // The engine is started by the first call; later calls find a snapshot and just ask for
    // another.
    if (!feed_.LatestSnapshot()) feed_.Start();
    feed_.RequestRefreshNow();
    // Waits until the history has recorded this time, so the caller can check results right away.
    // The pending snapshot has to be taken on this thread. There is no time limit, and a time
    // equal to the last one recorded returns at once, so each call needs a new time.
    while (history_.Graphs().LastGraphTime() != time) {
      Sleep(1);
      feed_.TakePendingSnapshot();
    }
  }

  // Sent, not posted, so the clock has taken its step when this returns.
  void Tick() { SendMessageW(window_.Get(), WM_TIMER, IDT_SMOOTH_GRAPHS, 0); }

  // The order of these members matters: each is built from references to ones above it.
  SettingsStore settings_{L""};
  platform::Owned<HWND, DestroyWindow> window_{CreateWindowTranslated({.className = L"STATIC", .style = WS_POPUP})};
  MessageRouter messages_{window_.Get()};
  FullMachineSource source_;
  SnapshotFeed feed_{messages_, settings_, source_};
  Animator animator_{messages_, settings_};
  LiveHistory history_{messages_, settings_, feed_};
  GraphClock clock_{messages_, settings_, feed_, history_, animator_};
};

TEST_F(LiveHistoryTest, GraphsAndProcessesShareAClockWhileRefreshIsHeld) {
  feed_.SetRefreshHeld(true);
  // Snapshot n is taken at n * 50 ms and holds one process with pid 2n + 1, so a row's pid tells
  // which snapshot it came from.
  for (std::uint32_t step = 1; step <= 20; ++step) Install(ProcessesAt(step * 50 * kMs, {Process(step * 2 + 1, 10)}));
  const HistorySeries& series = history_.Graphs().Series(ThermalsSeriesKey());
  ASSERT_EQ(series.size(), 20u);
  // The tenth snapshot was taken at 500 ms, yet its graph time is past one second. Looking up the
  // rows by that graph time must still find the tenth snapshot's process, 2 * 10 + 1 = 21.
  ASSERT_GT(series[9].time, kSecond);
  EXPECT_EQ(history_.RowsAt(series[9].time, AttributionSort::kCpu, 1).at(0).key.pid, 21u);
}

TEST_F(LiveHistoryTest, PerCoreStatisticsRescaleThePast) {
  core::SystemSnapshot snapshot = ProcessesAt(kSecond, {Process(3, 12.5), Process(GetCurrentProcessId(), 50)});
  // With 8 processors, 12.5 percent of the machine is 100 percent of one core. The recorded rows
  // and averages are rescaled to that, while the smoothed value is dropped by the change of
  // setting.
  snapshot.logicalProcessorCount = 8;
  Install(snapshot);
  EXPECT_EQ(history_.SmoothedCpu({3, 1}), 12.5);
  settings_.Change([](AppSettings& settings) { settings.perCoreCpuStatistics = true; });
  EXPECT_EQ(history_.SmoothedCpu({3, 1}), std::nullopt);
  EXPECT_EQ(history_.RowsAt(kSecond, AttributionSort::kCpu, 1).at(0).cpuPercent, 100);
  EXPECT_EQ(history_.RangeAverages(0, kSecond, AttributionSort::kCpu, 9).at(0).cpuPercent, 100);
}

TEST_F(LiveHistoryTest, TheDeviceListFollowsSnapshotsAndSettings) {
  EXPECT_TRUE(history_.Devices().Rows().empty());
  Install(SnapshotAt(kSecond, {Device(kGpu, "a", 1), Device(kGpu, "b", 2)}));
  // Moves the second row to the top, which stores the order of the whole list, including the
  // energy and thermals rows that the snapshot did not list as devices.
  history_.MoveDevice(1, 0);
  EXPECT_EQ(settings_->GetUiString(ui::kPerformanceDeviceOrder),
            "gpu:b\ngpu:a\nenergy:system.energy\nthermals:system.thermals");
  const std::uint64_t generation = history_.Devices().Generation();
  const auto load = [this] {
    return history_.DeviceDetailPanelFor(*history_.Devices().Selected()).statistics[0].value;
  };
  EXPECT_EQ(load(), L"2.0%");

  // New readings of the same devices change the figures but not the generation, which changes
  // below when the list itself does.
  Install(SnapshotAt(2 * kSecond, {Device(kGpu, "a", 9), Device(kGpu, "b", 4)}));
  EXPECT_EQ(load(), L"4.0%");
  EXPECT_EQ(history_.Devices().Generation(), generation);

  // The combined device shows the higher load of the two, 9, not their sum of 13 or their mean of
  // 6.5.
  history_.SetCombinedDeviceShown(kGpu, true);
  EXPECT_EQ(load(), L"9.0%");
  EXPECT_NE(history_.Devices().Generation(), generation);
}

TEST_F(LiveHistoryTest, TheClockGlidesOnlyForAViewThatShows) {
  bool showing = false;
  int repaints = 0;
  clock_.AddView([&] { return showing; }, [&](bool) { ++repaints; });
  Publish(1 * kSecond);
  Publish(2 * kSecond);
  // With no view showing, the clock jumps straight to the newest time and needs no timer.
  EXPECT_EQ(clock_.Now(), 2 * kSecond);
  EXPECT_FALSE(messages_.IsTimerRunning(IDT_SMOOTH_GRAPHS));
  EXPECT_EQ(repaints, 0);

  showing = true;
  Publish(3 * kSecond);
  // A new snapshot starts a glide: the clock stays at the previous graph time until a tick moves
  // it.
  EXPECT_EQ(clock_.Now(), 2 * kSecond);
  EXPECT_TRUE(messages_.IsTimerRunning(IDT_SMOOTH_GRAPHS));
  // The glide follows real time, so some must pass before a tick can move the clock.
  Sleep(30);
  Tick();
  EXPECT_GT(clock_.Now(), 2 * kSecond);
  EXPECT_EQ(repaints, 1);

  // Hiding the view in the middle of a glide makes the next tick finish it and stop the timer.
  showing = false;
  Tick();
  EXPECT_EQ(clock_.Now(), 3 * kSecond);
  EXPECT_FALSE(messages_.IsTimerRunning(IDT_SMOOTH_GRAPHS));

  showing = true;
  // A frame rate of 0 turns gliding off even for a showing view: the clock jumps to the new time,
  // which adds one repaint.
  settings_.Change([](AppSettings& settings) { settings.visualFrameRate = 0; });
  Publish(4 * kSecond);
  EXPECT_EQ(clock_.Now(), 4 * kSecond);
  EXPECT_FALSE(messages_.IsTimerRunning(IDT_SMOOTH_GRAPHS));
  EXPECT_EQ(repaints, 2);
}

TEST_F(LiveHistoryTest, TheClockMovesTheNewestGraphTimeInWholePixels) {
  clock_.AddView([] { return true; }, [](bool) {});
  Publish(1 * kSecond);
  Publish(2 * kSecond);
  Publish(3 * kSecond);
  const std::int64_t pixel = history_.GraphPixelInterval();
  ASSERT_GT(pixel, 1);
  int steps = 0;
  for (std::int64_t last = clock_.Now(); clock_.Now() != 3 * kSecond; last = clock_.Now()) {
    Sleep(5);
    Tick();
    // A tick may come before a whole pixel is due, and the glide ends exactly on the newest time,
    // which need not be a whole number of pixels from the start. Neither counts as a step.
    if (clock_.Now() == last || clock_.Now() == 3 * kSecond) continue;
    ++steps;
    EXPECT_EQ((clock_.Now() - 2 * kSecond) % pixel, 0) << clock_.Now() - 2 * kSecond;
  }
  // Shows that the clock did glide; a single jump to the end would pass the loop without one
  // check.
  EXPECT_GT(steps, 2);
}

// Where a graphics device composes the frames, what waits for one is painted with the graphs' next step.
TEST_F(LiveHistoryTest, WhatAsksForAFrameJoinsTheGraphsNextStep) {
  // A hidden or empty window collects no update region, so it needs a size and has to be visible.
  SetWindowPos(window_.Get(), nullptr, 0, 0, 100, 100, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  animator_.SetGpuPathReady(true);
  clock_.AddView([] { return true; }, [](bool) {});
  Publish(1 * kSecond);
  Publish(2 * kSecond);
  // Clears what showing the window left to paint, so that anything found later comes from the
  // request.
  ValidateRect(window_.Get(), nullptr);
  const RECT meter{2, 3, 10, 12};
  animator_.RequestFrame(window_.Get(), {&meter, 1});
  RECT waiting{};
  EXPECT_FALSE(GetUpdateRect(window_.Get(), &waiting, FALSE));

  Publish(3 * kSecond);
  // Ticks until the clock has really moved, as a tick too early for the next pixel takes no step.
  // The view's own repaint does nothing here, so the update region must be exactly the meter.
  for (const std::int64_t before = clock_.Now(); clock_.Now() == before;) {
    Sleep(5);
    Tick();
  }
  ASSERT_TRUE(GetUpdateRect(window_.Get(), &waiting, FALSE));
  EXPECT_TRUE(waiting == meter);
}

}  // namespace
}  // namespace zorv::host
