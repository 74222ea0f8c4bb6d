/*
 * Compares the frames that a canvas presents through the graphics device with what the same window
 * paints for WM_PRINTCLIENT. GpuShell gives its GpuCanvas a factory that wraps the real renderer
 * in a WatchedRenderer, which leaves each presented picture in Observed. The tests open a page,
 * wait for a picture, change something and compare again. Setting the lost flag makes the next
 * Present fail, which sends the canvas back to GDI until a new device is ready.
 */
#include "host/shell/gpu_canvas.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

#include "host/render/rect.h"
#include "host/shell/timer_ids.h"
#include "tests/host/gpu_canvas/composed_picture.h"
#include "tests/host/pages/performance/performance_shell.h"
#include "tests/host/pages/summary/summary_shell.h"

namespace zorv::host {
namespace {

// Belongs to the shell and not to the renderer, so the count and the flags outlast a renderer that
// is replaced after a loss.
struct Observed {
  // Counts calls of the factory, including one that could make no compositor.
  std::atomic<int> devices = 0;
  bool lost = false;
  bool hadStrokes = false;
  std::vector<std::uint32_t> picture;
};

// The real renderer, whose frames can be seen and whose device can be lost.
class WatchedRenderer final : public IFrameRenderer {
 public:
  WatchedRenderer(std::unique_ptr<GpuCompositor> compositor, Observed& observed)
      : compositor_(*compositor), renderer_(std::move(compositor)), observed_(observed) {}

  bool Present(HWND window, DibSurface& back_buffer, GpuRecording& recording,
               const std::optional<HdrLevels>& hdr) override {
    // The exchange clears the flag, so one request for a loss fails one frame. The real renderer
    // is then not called, and the last picture stays as it was.
    if (std::exchange(observed_.lost, false) || !renderer_.Present(window, back_buffer, recording, hdr)) return false;
    observed_.hadStrokes = !recording.Segments().empty();
    // An empty result, which means that reading back failed, leaves AwaitDevice waiting.
    observed_.picture = tests::ReadPicture(compositor_, back_buffer.Size());
    return true;
  }
  void Withdraw() override { renderer_.Withdraw(); }

 private:
  // Must stay declared before renderer_: members are initialised in this order, and the reference
  // has to be taken before the pointer is moved from.
  GpuCompositor& compositor_;
  WindowsDirectXRenderer renderer_;
  Observed& observed_;
};

template <typename Shell>
struct GpuShell : Shell {
  // Closes the window while gpu and observed still exist, since members are destroyed after this
  // body.
  ~GpuShell() { this->Close(); }

  bool Open(PageIndex page) {
    // Wherever the pointer happens to rest, it brings up no hint.
    SubclassWindow(this->canvas.Window(),
                   [](const Message& message) { return message.id == WM_MOUSEMOVE ? MessageResult(0) : std::nullopt; });
    this->Show(page);
    this->Record(80);
    // At a rate of 0 nothing moves between the presented frame and the capture that it is compared
    // with.
    this->settings.Change([](AppSettings& now) { now.visualFrameRate = 0; });
    return AwaitDevice();
  }

  bool AwaitDevice() {
    // Drops the old picture, so that only a frame presented from now on ends the wait.
    observed.picture.clear();
    const auto presented = [this] { return !observed.picture.empty(); };
    return Shell::PumpUntil(presented) || Shell::PumpUntil(presented);  // a software driver is slow to load
  }

  int DifferenceFromCapture() {
    // Paints what is still invalid at once, so that the observed picture is up to date before the
    // capture. After a resize, a picture of the old size counts as different in full.
    UpdateWindow(this->canvas.Window());
    const RECT bounds = this->canvas.Bounds();
    DibSurface capture;
    SendMessageW(this->canvas.Window(), WM_PRINTCLIENT,
                 reinterpret_cast<WPARAM>(capture.Ensure(Width(bounds), Height(bounds))), PRF_CLIENT);
    return tests::CountDifferentPixels(observed.picture, capture.Pixels());
  }

  bool HasPane() const { return WindowStyle(GetWindow(this->canvas.Window(), GW_CHILD)) & WS_VISIBLE; }

  // Declared before gpu and so destroyed after it, because the renderers hold a reference to it.
  Observed observed;
  GpuCanvas gpu{this->messages, this->settings, this->canvas, this->animator,
                [this]() -> std::unique_ptr<IFrameRenderer> {
                  std::unique_ptr<GpuCompositor> compositor = GpuCompositor::Create();
                  ++observed.devices;
                  return compositor ? std::make_unique<WatchedRenderer>(std::move(compositor), observed) : nullptr;
                }};
};

TEST(GpuCanvasTest, ShowsWhatACaptureShowsThroughResizingAndHiding) {
  GpuShell<tests::PerformanceShell> shell;
  ASSERT_TRUE(shell.Open(PageIndex::kPerformance));
  EXPECT_TRUE(shell.observed.hadStrokes);
  EXPECT_EQ(shell.DifferenceFromCapture(), 0);

  SetWindowPos(shell.messages.Window(), nullptr, 0, 0, 840, 600, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(shell.DifferenceFromCapture(), 0);

  ShowWindow(shell.canvas.Window(), SW_HIDE);
  EXPECT_FALSE(shell.HasPane());
  ShowWindow(shell.canvas.Window(), SW_SHOW);
  // Showing the window may mark all of it for painting. That is dropped and only 5 by 5 pixels are
  // asked for, yet the whole picture must be right.
  ValidateRect(shell.canvas.Window(), nullptr);
  shell.canvas.Invalidate({0, 0, 5, 5});
  EXPECT_EQ(shell.DifferenceFromCapture(), 0);
}

// The cells' fills and frames are kept between frames, and must follow whatever changes them.
TEST(GpuCanvasTest, AGridOfCellsShowsWhatACaptureShowsThroughMotionAndChange) {
  GpuShell<tests::PerformanceShell> shell;
  shell.page.SetModes({.cpu = CpuGraphMode::kLogical});
  ASSERT_TRUE(shell.Open(PageIndex::kPerformance));
  const bool dark = CurrentTheme().dark;
  // The changes run in turn on one shell, so each is added to those before it: the new size is
  // tested in the other theme, and the 24 processors in the new size.
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"new samples", [] {}},
      {"the other theme",
       [&] {
         shell.settings.Change([](AppSettings& now, ThemeSetting other) { now.theme = other; },
                               dark ? ThemeSetting::kLight : ThemeSetting::kDark);
         EXPECT_NE(CurrentTheme().dark, dark);
       }},
      {"a new size",
       [&] { SetWindowPos(shell.messages.Window(), nullptr, 0, 0, 900, 640, SWP_NOMOVE | SWP_NOZORDER); }},
      {"more processors", [&] { shell.machine.logicalProcessorCount = 24; }},
  };
  for (const auto& [name, change] : changes) {
    SCOPED_TRACE(name);
    change();
    shell.Record(3);
    shell.settings.Change([](AppSettings& now) { now.visualFrameRate = 0; });  // the meter stands still
    ASSERT_TRUE(shell.AwaitDevice());
    EXPECT_TRUE(shell.observed.hadStrokes);
    EXPECT_EQ(shell.DifferenceFromCapture(), 0);
  }
}

TEST(GpuCanvasTest, AnOverlayLiesOnTop) {
  GpuShell<tests::PerformanceShell> shell;
  ASSERT_TRUE(shell.Open(PageIndex::kPerformance));
  shell.canvas.AddOverlay({[] { return true; },
                           [](const PaintContext& context, const RECT& bounds) {
                             // Inverting depends on what already lies there, so the halves match
                             // only if the overlay is painted after the page and exactly once.
                             PatBlt(context.dc, 0, 0, Width(bounds), Height(bounds) / 2, DSTINVERT);
                           }});
  shell.canvas.Invalidate();
  EXPECT_EQ(shell.DifferenceFromCapture(), 0);
}

TEST(GpuCanvasTest, GdiPaintsAllOfTheFrameInWhichTheDeviceIsLostAndANewOneFollows) {
  GpuShell<tests::SummaryShell> shell;
  ASSERT_TRUE(shell.Open(PageIndex::kSummary));
  EXPECT_TRUE(shell.observed.hadStrokes);

  RECT painted{};
  bool watching = false;
  // It shows only after the loss, and so sees the frame that GDI paints.
  shell.canvas.AddOverlay({[&] { return watching && !shell.gpu.IsGpuPathReady(); },
                           [&](const PaintContext& context, const RECT&) { GetClipBox(context.dc, &painted); }});
  watching = shell.observed.lost = true;
  // Only a corner is invalid, but GDI has to paint everything, as the rest of the picture was on
  // the lost device. The clip box seen by the overlay shows how much was painted.
  shell.canvas.Invalidate({0, 0, 5, 5});
  UpdateWindow(shell.canvas.Window());
  EXPECT_FALSE(shell.gpu.IsGpuPathReady());
  EXPECT_FALSE(shell.HasPane());
  EXPECT_TRUE(painted == shell.canvas.Bounds());

  ASSERT_TRUE(shell.AwaitDevice());
  // One device from Open and one made after the loss.
  EXPECT_EQ(shell.observed.devices, 2);
  EXPECT_TRUE(shell.HasPane());
  EXPECT_EQ(shell.DifferenceFromCapture(), 0);
}

TEST(GpuCanvasTest, MotionRunsOnlyWhileTheDeviceComposesIt) {
  GpuShell<tests::SummaryShell> shell;
  const RECT moved = RectAt(0, 0, 8, 8);
  const auto asks_for_frames = [&] {
    // A timer left from an earlier request would look like a new one.
    shell.messages.StopTimer(IDT_DEFERRED_REPAINT);
    shell.animator.RequestFrame(shell.messages.Window(), {&moved, 1});
    return shell.messages.IsTimerRunning(IDT_DEFERRED_REPAINT);
  };
  shell.Show(PageIndex::kSummary);
  EXPECT_FALSE(asks_for_frames());

  ASSERT_TRUE(shell.Open(PageIndex::kSummary));
  // Open set the rate to 0, so it is raised again before motion is expected.
  shell.settings.Change([](AppSettings& now) { now.visualFrameRate = 60; });
  EXPECT_TRUE(asks_for_frames());

  // No messages are pumped between the loss and the request, as a new device could let motion run
  // again.
  shell.observed.lost = true;
  shell.canvas.Invalidate();
  UpdateWindow(shell.canvas.Window());
  EXPECT_FALSE(asks_for_frames());
}

}  // namespace
}  // namespace zorv::host
