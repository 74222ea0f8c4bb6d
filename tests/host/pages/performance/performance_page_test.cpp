/*
 * Tests the performance page from its data to its pixels: the views built for a device, their
 * layout, the menus, the device list and the painting. Most tests use a fixture over a made-up
 * history, where Record must add snapshots before a device can be looked up. The usual path is
 * BuildDeviceView, then ComputePerformanceLayout, whose rectangles tell where to click or which
 * pixels to read. Two tests start real sampling instead and pump messages, to see what happens in
 * an open menu and during the graphs' motion.
 */
#include <gtest/gtest.h>
#include <windowsx.h>

#include "host/pages/performance/device_painter.h"
#include "host/pages/performance/graph_menus.h"
#include "host/render/menu.h"
#include "host/render/palettes.h"
#include "host/render/rect.h"
#include "host/render/translation.h"
#include "host/shell/command_ids.h"
#include "tests/host/pages/performance/performance_shell.h"

namespace zorv::host {
namespace {

using enum core::DeviceKind;

core::MetricReading Number(double value) { return core::MakeReading(value, {}); }

class PerformancePageTest : public testing::Test, public tests::PerformanceShell {
 protected:
  // Dereferences the lookup unchecked, so a device of this kind must have been recorded first.
  const core::DeviceSnapshot& Device(core::DeviceKind kind) { return *history.Devices().FirstOfKind(kind); }
  core::DeviceKind SelectedKind() { return history.Devices().Selected()->series.kind; }

  // Builds a new view from the history at each call, so call it again after Record. Without modes
  // it uses the defaults, not those set on the page; pass page.Modes() to match what the page
  // paints.
  DeviceView ViewOf(core::DeviceKind kind, const GraphModes& modes = {}) {
    return BuildDeviceView(Device(kind), snapshots.DisplaySnapshot().get(), history.Graphs(), modes, CurrentTheme());
  }

  // Aims 20 below the top of the row. The message is handled before this returns, so its effects
  // can be checked at once.
  void SendToList(UINT message, int row) {
    SendMessageW(sideList.Window(), message, MK_LBUTTON, MAKELPARAM(40, row * kDeviceRowHeightDips + 20));
  }
};

TEST_F(PerformancePageTest, EachModeDividesTheGraphAsTheMachineAllows) {
  Record(3);
  // The default mode has one cell for each of the 16 logical processors.
  EXPECT_EQ(ViewOf(kCpu).cells.size(), 16u);
  EXPECT_EQ(ViewOf(kCpu).cells[0].lines.size(), 2u);
  // The second line of a cell is the kernel time, which goes when it is switched off.
  EXPECT_EQ(ViewOf(kCpu, {.showKernelTimes = false}).cells[0].lines.size(), 1u);
  EXPECT_EQ(ViewOf(kCpu, {.cpu = CpuGraphMode::kEfficiency}).cells.at(0).title, L"Performance cores");
  EXPECT_EQ(ViewOf(kCpu, {.cpu = CpuGraphMode::kNuma}).cells.size(), 2u);
  // An overall mode has no cells, and the main graph stands alone.
  EXPECT_TRUE(ViewOf(kCpu, {.cpu = CpuGraphMode::kOverall}).cells.empty());
  EXPECT_EQ(ViewOf(kGpu).cells.size(), Device(kGpu).engines.size());
  EXPECT_TRUE(ViewOf(kGpu, {.gpu = GpuGraphMode::kOverall}).cells.empty());
  // The scale leaves 15% of room above the highest sum of both rates.
  EXPECT_EQ(ViewOf(kNetwork).main.scaleMax, history.Graphs().RatePeaks(Device(kNetwork).series).sumRatePeak * 1.15);
}

TEST_F(PerformancePageTest, ThePowerGraphGrowsPastAHundredWatts) {
  const auto drawing = [](double watts) {
    return [watts](core::SystemSnapshot& snapshot) {
      // Changes a copy of the telemetry frame and puts it in the snapshot, leaving the frame it
      // came from as it was.
      const auto frame = std::make_shared<core::HardwareTelemetryFrame>(*snapshot.telemetry);
      for (core::HardwareMetricSample& sample : frame->samples) {
        if (sample.key.metricId == "cpu.package.power_w") sample.reading.value = watts;
      }
      snapshot.telemetry = frame;
    };
  };
  Record(2, drawing(40));
  // 40 W is far below the least scale of 100.
  EXPECT_EQ(ViewOf(kEnergy).main.scaleMax, 100);
  Record(1, drawing(200));
  Record(1, drawing(50));
  // The peak of 200 W still sets the scale after the drop to 50 W: 200 × 1.15 = 230.
  EXPECT_DOUBLE_EQ(ViewOf(kEnergy).main.scaleMax, 230);
  // The live fraction is measured against the peak, without the added room: 50 / 200 = 0.25.
  EXPECT_EQ(ViewOf(kEnergy).live.fraction, 0.25);
}

TEST(DeviceLiveValue, SaysOnlyWhatWasRead) {
  const core::MetricReading denied = core::MakeMetricReadingWithStatus(core::ReadingStatus::kAccessDenied, {});
  // At 130% the fraction stops at 1 while the text keeps the number. Storage reads 0.0% when both
  // rates are zero, but is unavailable when one is missing. A missing or denied reading gives no
  // fraction, which differs from a fraction of 0.
  const std::tuple<core::DeviceSnapshot, std::optional<double>, std::wstring> cases[] = {
      {{.series = {kCpu}, .utilizationPct = Number(130)}, 1, L"130.0%"},
      {{.series = {kStorage}, .readRate = Number(0), .writeRate = Number(0)}, 0, L"0.0%"},
      {{.series = {kStorage}, .readRate = Number(0)}, std::nullopt, L"Unavailable"},
      {{.series = {kNpu}, .activityPct = Number(25)}, 0.25, L"25.0%"},
      {{.series = {kEnergy}, .utilizationPct = denied}, std::nullopt, L"Admin Required"},
      {{.series = {kNetwork}, .readRate = Number(16384)}, 0.25, L"16.0 KB/sec"},
  };
  for (const auto& [device, fraction, text] : cases) {
    const DeviceLiveValue live = LiveValueOf(device, {});
    EXPECT_EQ(live.text, text);
    EXPECT_EQ(live.fraction, fraction);
  }
}

TEST_F(PerformancePageTest, ADeviceWithoutASubtitleIsNamedByItsKindInTheUsersLanguage) {
  const std::tuple<core::DeviceKind, const char*, std::wstring> cases[] = {
      {kMemory, "", L"memory performance"},          {kStorage, "", L"disk performance"},
      {kMemory, "de", L"Leistung: Arbeitsspeicher"}, {kNetwork, "de", L"Leistung: Netzwerk"},
      {kMemory, "fr", L"Performances : Mémoire"},    {kGpu, "zh-Hans", L"GPU 性能"},
  };
  for (const auto& [kind, language, subtitle] : cases) {
    SetUiLanguage(language);
    // No snapshot is needed: a device that has nothing but its kind is enough for the subtitle.
    EXPECT_EQ(BuildDeviceView({.series = {kind}}, nullptr, history.Graphs(), {}, CurrentTheme()).subtitle, subtitle);
  }
  // The language is not part of the fixture, so it is set back for the tests that follow.
  SetUiLanguage("");
}

TEST_F(PerformancePageTest, NothingLeavesTheViewAndATallOneShowsEveryDetail) {
  Record(3);
  for (const core::DeviceSnapshot& device : history.Devices().Rows()) {
    const DeviceView view = ViewOf(device.series.kind);
    // The last size is the second one's height at double scale: 1476 pixels at 192 dpi are 738 at
    // 96.
    for (const auto& [size, dpi] : {std::pair{SIZE{360, 416}, 96}, {{360, 738}, 96}, {{1792, 1476}, 192}}) {
      SCOPED_TRACE(device.name + " " + std::to_string(size.cy));
      // Starts away from the origin, so that a layout that forgets the offset of its bounds fails.
      const RECT bounds = RectAt(50, 30, size.cx, size.cy);
      const PerformanceLayout layout = ComputePerformanceLayout(view, bounds, dpi);
      // A union equal to the outer rectangle means that the inner one lies within it.
      for (const GraphCellLayout& cell : layout.cells) EXPECT_TRUE(Union(cell.cell, layout.graph) == layout.graph);
      for (const DetailRowLayout& row : layout.properties) EXPECT_TRUE(Union(row.value, bounds) == bounds);
      EXPECT_LT(std::max({layout.graph.bottom, layout.memoryBand.bottom, layout.secondGraph.bottom}), layout.panel.top);
      // A low window may drop details, a tall one must place them all.
      if (size.cy > 700) EXPECT_EQ(layout.properties.size(), view.details.properties.size());
      // The graph of the transfer rate gives way at a height of 416 and is there from 738 on.
      if (view.transferRate) EXPECT_EQ(IsEmpty(layout.secondGraph), size.cy < 700);
    }
  }
}

TEST_F(PerformancePageTest, OnlyARealAdaptersAddressesAreLinks) {
  Record(2);
  for (const bool combined : {true, false}) {
    // Decides whether the first network device, which ViewOf takes, is the combined row or a real
    // adapter.
    history.SetCombinedDeviceShown(kNetwork, combined);
    const DeviceView view = ViewOf(kNetwork);
    const PerformanceLayout layout = ComputePerformanceLayout(view, {0, 0, 900, 700}, 96);
    std::vector<std::wstring> links;
    for (const DetailRowLayout& row : layout.properties) {
      // Tries the centre of each placed value, as a click there would.
      if (const auto link = ClickableDetailAt(view, layout, Center(row.value))) links.push_back(link->row->label);
    }
    EXPECT_EQ(std::ranges::count(links, L"IPv4 address"), combined ? 0 : 1);
  }
}

TEST_F(PerformancePageTest, TheContextMenuChecksAModeThatTheMachineHas) {
  Record(1);
  // A copy, as the displayed snapshot must keep its two nodes.
  core::SystemSnapshot one_node = *snapshots.DisplaySnapshot();
  for (auto& processor : one_node.logicalProcessors) processor.numaNode = 0;
  PopupMenu menu, plain;
  FillGraphContextMenu(menu, kCpu, {.cpu = CpuGraphMode::kNuma}, false, &one_node);
  // GetMenuState returns UINT_MAX for an item that does not exist. The mode asked for is NUMA, so
  // with a single node the check mark has to fall back to the entry for all processors.
  EXPECT_EQ(GetMenuState(menu.Handle(), kGraphMenuNumaNodes, MF_BYCOMMAND), UINT_MAX);
  EXPECT_TRUE(GetMenuState(menu.Handle(), kGraphMenuAllCpus, MF_BYCOMMAND) & MF_CHECKED);
  FillGraphContextMenu(plain, kMemory, {}, false, &one_node);
  EXPECT_EQ(GetMenuItemCount(plain.Handle()), 1);
}

TEST_F(PerformancePageTest, ARowThatIsDroppedMovesEvenWhenSnapshotsArriveMeanwhile) {
  Record(2);
  Show(PageIndex::kPerformance);
  SendToList(WM_LBUTTONDOWN, 1);
  const core::SeriesKey pressed = history.Devices().Selected()->series;
  // Goes past the target and back, so the landing place must follow the pointer in both
  // directions.
  SendToList(WM_MOUSEMOVE, 3);
  SendToList(WM_MOUSEMOVE, 2);
  EXPECT_EQ(sideList.Selected(), 2);  // where it would land
  EXPECT_EQ(history.Devices().Selected()->series, pressed);
  // Losing the capture cancels the drag: the list returns to row 1, and the button released later
  // neither moves the row nor stores an order.
  ReleaseCapture();
  EXPECT_EQ(sideList.Selected(), 1);
  SendToList(WM_LBUTTONUP, 2);
  EXPECT_EQ(history.Devices().Selected()->series, pressed);
  EXPECT_EQ(settings->GetUiString(ui::kPerformanceDeviceOrder), "");

  // Now the drag is completed, with a snapshot arriving before the drop. The processor goes from
  // row 0 to row 2, stays selected and the order is stored.
  SendToList(WM_LBUTTONDOWN, 0);
  SendToList(WM_MOUSEMOVE, 2);
  Record(1);
  SendToList(WM_LBUTTONUP, 2);
  EXPECT_EQ(history.Devices().Rows()[2].series.kind, kCpu);
  EXPECT_EQ(sideList.Selected(), 2);
  EXPECT_NE(settings->GetUiString(ui::kPerformanceDeviceOrder), "");
}

// Once the first snapshot has come, stops sampling, so that it stays the only one; then closes the menu, once the page
// has had the time to see the change of settings.
PerformancePageTest* menu_test = nullptr;
// A timer callback gets no pointer to its test, so the test leaves its state in these globals and
// must set both before the timer starts.
bool sampling_stopped = false;

void CALLBACK CloseMenuAfterFirstSnapshot(HWND, UINT, UINT_PTR, DWORD) {
  if (!menu_test->snapshots.DisplaySnapshot()) return;
  // The exchange returns the old value: the first tick after a snapshot pauses sampling, and the
  // next one ends the menu.
  if (std::exchange(sampling_stopped, true)) {
    EndMenu();
  } else {
    menu_test->settings.Change([](AppSettings& now) { now.updateSpeed = core::UpdateSpeed::kPaused; });
  }
}

// The page goes on under its menus, as the graphs and the status strip beside it do.
TEST_F(PerformancePageTest, ASnapshotThatComesWhileAMenuIsOpenIsShownAtOnce) {
  Show(PageIndex::kPerformance);
  menu_test = this;
  sampling_stopped = false;
  // Without a window the timer belongs to the thread, and the menu's own message loop calls it
  // too.
  const UINT_PTR timer = SetTimer(nullptr, 0, 20, CloseMenuAfterFirstSnapshot);
  snapshots.Start();
  PopupMenu menu;
  menu.AddRaw(1, L"Item");
  // Blocks until the callback ends the menu.
  menu.Track(canvas.Window(), {100, 100});
  KillTimer(nullptr, timer);
  ASSERT_NE(snapshots.DisplaySnapshot(), nullptr);
  // Nothing pumps messages after Track, so the rows must have been added while the menu was open.
  EXPECT_GT(sideList.Count(), 0);
}

TEST_F(PerformancePageTest, KeysCommandsAndOtherFeaturesSelectDevices) {
  Show(PageIndex::kSummary);
  // The request is kept until Record brings such a device, and then opens the page as well.
  page.OpenDeviceOfKind(kNpu);  // before there is one
  Record(2);
  EXPECT_EQ(pages.CurrentPage(), PageIndex::kPerformance);
  EXPECT_EQ(SelectedKind(), kNpu);

  // No device has this exact key, so the row of the same kind is chosen.
  page.OpenDevice({kStorage, "part of the combined row"});
  EXPECT_EQ(SelectedKind(), kStorage);
  page.OpenDevice(Device(kCpu).series);
  // Up from the first row must stay there: if it wrapped to the end, Down would lead back to row 0
  // and not to row 1.
  for (const WPARAM key : {VK_UP, VK_DOWN}) SendMessageW(canvas.Window(), WM_KEYDOWN, key, 0);
  EXPECT_EQ(sideList.Selected(), 1);

  const int rows = sideList.Count();
  messages.RunCommand(IDM_COMBINED_GPUS);
  // Combining the adapters leaves one row fewer. The change reaches the list through messages,
  // hence the pumping.
  EXPECT_TRUE(PumpUntil([&] { return sideList.Count() == rows - 1; }));
}

// The grids lie on one plot colour, gaps and all, and the toggle has a divider between its two halves.
TEST_F(PerformancePageTest, GridsFillTheirWholeGraphAndTheToggleIsDivided) {
  Record(2);
  Show(PageIndex::kPerformance);
  page.SetModes({.cpu = CpuGraphMode::kLogical, .gpu = GpuGraphMode::kOverall});
  constexpr RECT kBounds = {0, 0, 1200, 800};
  DibSurface frame;
  const auto pixel = [&](POINT at) {
    // The surface holds red in the high byte of the colour and COLORREF holds it in the low one,
    // so the channels are taken apart and joined again.
    const std::uint32_t argb = frame.Pixels()[at.y * Width(kBounds) + at.x];
    return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
  };
  for (const core::DeviceKind kind : {kCpu, kGpu}) {
    const core::DeviceSnapshot& device = Device(kind);
    page.PaintPerformanceDevice({frame.Ensure(Width(kBounds), Height(kBounds))}, kBounds, device);
    const PerformanceLayout layout = ComputePerformanceLayout(ViewOf(kind, page.Modes()), kBounds, 96);
    // The adapter is in overall mode and has no engine cells, so its memory grid is tested.
    const std::vector<GraphCellLayout>& cells = kind == kCpu ? layout.cells : layout.memoryCells;
    ASSERT_GE(cells.size(), 2u);
    // The middle between the right edge of the first cell and the left edge of the second, which
    // lie side by side.
    const POINT gap = {(cells[0].cell.right + cells[1].cell.left) / 2, Center(cells[0].cell).y};
    EXPECT_EQ(pixel(gap), DeviceKindPalette(kind, CurrentTheme()).tileBackground);
    if (kind == kGpu) {
      // The divider is the left edge of the engines half, drawn in the accent colour.
      const RECT engines = layout.gpuToggle.value().engines;
      EXPECT_EQ(pixel({engines.left, Center(engines).y}), DeviceKindPalette(kind, CurrentTheme()).accent);
    }
  }
}

// The page's own fill leaves out what the graphs cover, and must still reach all the rest, their rounded corners
// included, whatever was there before; and the graphs painted again and again over themselves, as their motion
// does, must not build up.
TEST_F(PerformancePageTest, APaintCoversEveryPixelOfThePage) {
  Record(2);
  Show(PageIndex::kPerformance);
  std::vector<RECT> sizes = {{0, 0, 1200, 800}};
  // Steps through 21 heights, so that layouts which drop or shrink parts are painted too.
  for (int height = 240; height <= 480; height += 12) sizes.push_back({0, 0, 520, height});
  for (const RECT& bounds : sizes) {
    for (const core::DeviceKind kind : {kCpu, kMemory, kStorage}) {
      DibSurface frames[2];
      for (int i = 0; i < 2; ++i) {
        // The two frames start in different colours. A pixel that the page leaves unpainted keeps
        // its old colour and makes them differ.
        FillSolid(frames[i].Ensure(Width(bounds), Height(bounds)), bounds, i == 0 ? RGB(255, 0, 255) : RGB(0, 255, 0));
        page.PaintPerformanceDevice({frames[i].Dc()}, bounds, Device(kind));
      }
      {
        const RECT graph = ComputePerformanceLayout(ViewOf(kind, page.Modes()), bounds, 96).graph;
        const ScopedClip clip(frames[0].Dc(), graph);
        // Frame 0 is painted five more times within the graph, frame 1 is not. Blended edges that
        // add up on each paint would show as a difference.
        for (int step = 0; step < 5; ++step) page.PaintPerformanceDevice({frames[0].Dc()}, bounds, Device(kind));
      }
      // The index of the first pixel that differs, or the number of pixels when the frames are
      // equal.
      const auto differing =
          std::ranges::mismatch(frames[0].Pixels(), frames[1].Pixels()).in1 - frames[0].Pixels().begin();
      EXPECT_EQ(differing, std::ssize(frames[0].Pixels()))
          << Width(bounds) << " wide: " << differing % Width(bounds) << ", " << differing / Width(bounds);
    }
  }
}

// A step paints a grid's plots alone only while nothing else of the grid reaches into one.
TEST_F(PerformancePageTest, AStepPaintsTheWholeGridWhereATitleReachesIntoAPlot) {
  Record(2);
  page.SetModes({.cpu = CpuGraphMode::kLogical});
  DeviceView view = ViewOf(kCpu, page.Modes());
  const RECT bounds{0, 0, 1200, 800};
  const PerformanceLayout layout = ComputePerformanceLayout(view, bounds, 96);
  ASSERT_GE(layout.cells.size(), 2u);
  std::vector<RECT> plots;
  for (const GraphCellLayout& placed : layout.cells) plots.push_back(placed.plot);
  // While no title reaches into a plot, the moving parts are exactly the plots, in the order of
  // the cells.
  EXPECT_TRUE(std::ranges::equal(MovingParts(layout), plots, [](const RECT& a, const RECT& b) { return a == b; }));

  view.cells[1].title = L"gjpqy";  // deeper than the header above the plot
  const PerformanceLayout reaching = ComputePerformanceLayout(view, bounds, 96);
  // Makes sure that the title really overlaps its plot, without which the next check would prove
  // nothing.
  ASSERT_GT(reaching.cells[1].title.bottom, reaching.cells[1].plot.top);
  const std::vector<RECT> parts = MovingParts(reaching);
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_TRUE(parts.front() == reaching.graph);
}

TEST_F(PerformancePageTest, AFrameOffScreenLeavesTheToggleWhereItIs) {
  Record(2);
  Show(PageIndex::kPerformance);
  page.OpenDeviceOfKind(kGpu);
  DibSurface frame;
  // Paints another device at another size. Had this replaced the page's own layout, the click
  // below would miss the toggle.
  page.PaintPerformanceDevice({frame.Ensure(1920, 1080)}, {0, 0, 1920, 1080}, Device(kCpu));
  // The place comes from the canvas's own bounds and dpi, as the window has it.
  const POINT overall =
      Center(ComputePerformanceLayout(ViewOf(kGpu), canvas.Bounds(), canvas.Dpi()).gpuToggle->overall);
  SendMessageW(canvas.Window(), WM_LBUTTONDOWN, 0, MAKELPARAM(overall.x, overall.y));
  EXPECT_EQ(page.Modes().gpu, GpuGraphMode::kOverall);
}

// What the window shows of the graphs, read back from it.
std::vector<std::uint32_t> ShownGraphs(HWND window, const RECT& graphs) {
  DibSurface copy;
  const HDC dc = copy.Ensure(Width(graphs), Height(graphs));
  const WindowDc screen(window);
  BitBlt(dc, 0, 0, Width(graphs), Height(graphs), screen.Get(), graphs.left, graphs.top, SRCCOPY);
  std::vector<std::uint32_t> pixels;
  // Drops the top byte, which is no part of the colour, so that two reads compare by colour alone.
  for (const std::uint32_t pixel : copy.Pixels()) pixels.push_back(pixel & 0xFFFFFF);
  return pixels;
}

// A frame of the motion repaints only the graphs, and must leave what painting the whole page would: in the processor
// grid, in a single graph, and in a graphics adapter's grids of engines and of memory.
TEST(PerformancePageFrames, EveryFrameOfAMovingGraphLooksAsThePagePaintedWhole) {
  tests::PerformanceShell shell;
  shell.Show(PageIndex::kPerformance, {1300, 800});
  shell.page.SetModes({.cpu = CpuGraphMode::kLogical, .gpu = GpuGraphMode::kEngines});
  shell.snapshots.Start();
  const HWND canvas = shell.canvas.Window();
  for (const core::DeviceKind kind : {kCpu, kMemory, kGpu}) {
    shell.page.OpenDeviceOfKind(kind);
    for (const bool compressed : {true, false}) {
      shell.settings.Change([](AppSettings& now, bool on) { now.compressedGraphTime = on; }, compressed);
      // Waits for real samples, since a graph needs some points before its motion can be seen.
      ASSERT_TRUE(shell.PumpUntil([&] { return shell.history.Graphs().GraphHistorySampleCount() >= 3; }));
      const DeviceView view =
          BuildDeviceView(*shell.history.Devices().FirstOfKind(kind), shell.snapshots.DisplaySnapshot().get(),
                          shell.history.Graphs(), shell.page.Modes(), CurrentTheme());
      const PerformanceLayout layout = ComputePerformanceLayout(view, shell.canvas.Bounds(), shell.canvas.Dpi());
      // The grids' frames and texts keep out of their plots, so that their steps paint the plots alone.
      if (kind != kMemory) ASSERT_GE(layout.cells.size(), 2u);
      // If MovingParts fell back to a whole grid, the steps would no longer be partial and the
      // comparison would lose its point.
      if (kind != kMemory) ASSERT_EQ(MovingParts(layout).size(), layout.cells.size() + layout.memoryCells.size());
      const RECT graphs = Union(layout.graph, layout.memoryBand);
      int moments = 0;
      // Each round waits until the clock has moved on, up to six times, and stops early if the
      // pump gives up.
      for (std::int64_t last = shell.clock.Now();
           moments < 6 && shell.PumpUntil([&] { return shell.clock.Now() != last; }); ++moments) {
        last = shell.clock.Now();
        // Paints just what the step has invalidated. The same moment is then painted whole, and no
        // messages are pumped between the two reads, so nothing new can arrive.
        UpdateWindow(canvas);
        const std::vector<std::uint32_t> frame = ShownGraphs(canvas, graphs);
        shell.canvas.Invalidate();
        UpdateWindow(canvas);
        const std::vector<std::uint32_t> whole = ShownGraphs(canvas, graphs);
        const auto differing = std::ranges::mismatch(frame, whole).in1 - frame.begin();
        EXPECT_EQ(differing, std::ssize(frame))
            << "kind " << static_cast<int>(kind) << ", compressed " << compressed << ", moment " << moments
            << ": pixel " << differing % Width(graphs) << ", " << differing / Width(graphs);
      }
      // Fails when the clock stood still, as the loop would otherwise pass without having compared
      // anything.
      EXPECT_EQ(moments, 6);
    }
  }
}

}  // namespace
}  // namespace zorv::host
