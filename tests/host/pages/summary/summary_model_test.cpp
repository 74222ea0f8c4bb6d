/*
 * Checks what the summary page shows and where, without opening a window: the layout, the model's
 * texts and ranges, the device tiles, the process list and the history hint. Inputs are snapshots,
 * frames and histories built by hand, and the results are compared with exact values. The process
 * list and the hint keep state between calls and are handed the time, so their tests run through
 * invented moments in ascending order.
 */
#include "host/pages/summary/summary_model.h"

#include <gtest/gtest.h>

#include <cmath>

#include "host/pages/summary/history_hint.h"
#include "host/pages/summary/summary_layout.h"
#include "host/pages/summary/top_process_list.h"
#include "host/render/rect.h"
#include "host/render/translation.h"

namespace zorv::host {
namespace {

using core::DeviceKind;

constexpr double kGiB = 1 << 30;

core::MetricReading Number(double value) { return core::MakeMetricReadingFromDouble(value, {}); }

TEST(SummaryLayout, SharesThePageAndDropsWhatHasNoRoom) {
  // The page has a margin of 10 and gaps of 8: the meters end at 210, the centre begins at 218 and
  // ends at 622, and the processes run from 630 to 990.
  const SummaryLayoutRects layout = ComputeSummaryLayout({0, 0, 1000, 700}, 96);
  EXPECT_TRUE(layout.metersTile == (RECT{10, 10, 210, 421}));
  EXPECT_TRUE(layout.centreTile == (RECT{218, 10, 622, 421}));
  EXPECT_TRUE(layout.processPanel == (RECT{630, 10, 990, 421}));
  EXPECT_TRUE(layout.memoryBand == (RECT{10, 429, 990, 606}));
  EXPECT_TRUE(layout.DeviceTile(2, 3) == (RECT{668, 614, 990, 690}));
  // At 192 dpi each length doubles and the origin is added: 630 becomes 1310 with the left of 50,
  // and 421 becomes 862 with the top of 20.
  EXPECT_TRUE(ComputeSummaryLayout({50, 20, 2050, 1420}, 192).processPanel == (RECT{1310, 40, 2030, 862}));

  // One pixel of height decides: at 580 the device strip has its full 76, at 579 it is dropped
  // rather than squeezed.
  EXPECT_TRUE(IsEmpty(ComputeSummaryLayout({0, 0, 1000, 579}, 96).deviceStrip));
  EXPECT_EQ(Height(ComputeSummaryLayout({0, 0, 1000, 580}, 96).deviceStrip), 76);
  // With no room for the process panel, the centre takes the width up to the right margin, 510 -
  // 10.
  EXPECT_EQ(ComputeSummaryLayout({0, 0, 510, 700}, 96).centreTile.right, 500);
  // The count is unsigned, so a panel with no height for rows must give 0 and not wrap round.
  EXPECT_EQ(ComputeSummaryLayout({0, 0, 1000, 60}, 96).ProcessRowCount(), 0u);

  const auto columns = [](int width) { return ComputeTopListColumns({0, 0, width, 18}, 96); };
  // As the list narrows, the process id goes first, below 230, and the memory next, below 180.
  EXPECT_FALSE(IsEmpty(columns(230).pid));
  EXPECT_TRUE(IsEmpty(columns(229).pid));
  EXPECT_FALSE(IsEmpty(columns(180).memory));
  EXPECT_TRUE(IsEmpty(columns(179).memory));
}

TEST(SummaryModel, ShowsDashesBeforeTheFirstSnapshot) {
  const GraphHistory graphs;
  const SummaryModel model = BuildSummaryModel({nullptr, {}, graphs});
  for (const MeterReading& meter :
       {model.cpuMeter, model.clockMeter, model.temperatureMeter, model.gpuMeter, model.memoryMeter}) {
    EXPECT_EQ(meter.percent, std::nullopt);
    EXPECT_EQ(meter.text, L"—");
  }
  EXPECT_EQ(ProcessorBannerPercent(model, graphs, 5), L"—");
  EXPECT_EQ(model.processor.countText, L"Collecting processor data");
}

// "Ausgelagert Nicht verfügbar" ran a state into the label's phrase.
TEST(SummaryModel, SaysWhatTheMemoryFooterLacksAsTheLanguageWritesIt) {
  const GraphHistory graphs;
  core::SystemSnapshot snapshot;
  // The footer meets three kinds of lack here. The cached bytes have no reading and show a dash,
  // while a failed or denied reading is put in words, set off from its label by a colon.
  snapshot.physicalAvailableBytes = core::MakeReading<std::uint64_t>(2ull << 30, {});
  snapshot.swapUsedBytes = core::MakeMetricReadingWithStatus(core::ReadingStatus::kFailed, {});
  snapshot.cpu.currentFrequencyHz = core::MakeMetricReadingWithStatus(core::ReadingStatus::kAccessDenied, {});
  const struct {
    const char* language;
    const wchar_t *available, *cached, *swap, *speed;
  } cases[] = {
      {"", L"Available 2.0 GB", L"Cached —", L"Swap: Unavailable", L"Speed: Access denied"},
      {"de", L"Verfügbar 2.0 GB", L"Im Cache —", L"Ausgelagert: Nicht verfügbar", L"Takt: Zugriff verweigert"},
      {"nl", L"Beschikbaar 2.0 GB", L"In cache —", L"Wissel: Niet beschikbaar", L"Snelheid: Toegang geweigerd"}};
  for (const auto& expected : cases) {
    SCOPED_TRACE(expected.language);
    // Must come before the model is built, because the model holds texts already translated.
    SetUiLanguage(expected.language);
    const SummaryModel model = BuildSummaryModel({&snapshot, {}, graphs});
    EXPECT_EQ(model.memory.availableText, expected.available);
    EXPECT_EQ(model.memory.cachedText, expected.cached);
    EXPECT_EQ(model.memory.swapText, expected.swap);
    EXPECT_EQ(model.processor.speedText, expected.speed);
  }
  // The language outlasts the test, and the last case would leave Dutch to the tests that follow.
  SetUiLanguage("");
}

TEST(SummaryModel, CountsPercentagesPerCoreInTheBannerAndOnTheAxis) {
  const GraphHistory graphs;
  const core::DeviceSnapshot devices[] = {{.series = {DeviceKind::kCpu}, .utilizationPct = Number(50)}};
  // The 16 multiplies the banner and the axis, 50 * 16 = 800, but not the meter, which stays at
  // 50.0%.
  const SummaryModel model = BuildSummaryModel({nullptr, devices, graphs, std::nullopt, 16});
  EXPECT_EQ(ProcessorBannerPercent(model, graphs, std::nullopt), L"800%");
  // The graphs are empty, so asking for a moment in them gives a dash and not the live 800%.
  EXPECT_EQ(ProcessorBannerPercent(model, graphs, 5), L"—");
  EXPECT_EQ(model.processor.percentLabels, (AxisLabels{L"1600%", L"800%", L"0%"}));
  EXPECT_EQ(model.cpuMeter.text, L"50.0%");

  // The decimal goes once rounding reaches 10: 9.94 gives 9.9%, 9.95 gives 10%. Negative values
  // show as zero.
  const std::pair<double, const wchar_t*> cases[] = {{9.94, L"9.9%"}, {9.95, L"10%"}, {-3, L"0.0%"}, {NAN, L"—"}};
  for (const auto& [percent, text] : cases) EXPECT_EQ(FormatPercentCompact(percent), text);
}

// With a flat curve the range still has some height: 1.5625 points on 16 GiB, which is a quarter
// of a gibibyte, but 0.02 points on 4096 GiB and 10 on 1 GiB. Otherwise there is a margin round
// the values, cut off at 0 and 100: 95 to 99.5 gives 93.88 to 100.
TEST(SummaryModel, ZoomsTheMemoryGraphInOnWhatIsVisible) {
  const struct {
    double gibibytes, first, second, low, high;
  } cases[] = {{16, 40, 40, 39.21875, 40.78125}, {4096, 40, 40, 39.99, 40.01}, {1, 40, 40, 35, 45},
               {16, 0.1, 3, 0, 3.944},           {16, 95, 99.5, 93.88, 100},   {16, 1, 99, 0, 100}};
  for (const auto& c : cases) {
    const HistorySeries history = {{.time = 100, .value = 70},  // has scrolled out
                                   {.time = 950, .value = c.first},
                                   {.time = 960},
                                   {.time = 1010, .value = c.second},  // is being approached
                                   {.time = 1020, .value = 70}};
    // The view runs from 900 to 1000. The point at 1010 counts because the curve is already on its
    // way there; the two values of 70 would widen the range if they were taken in. The point
    // without a value is passed over.
    const PercentRange range = ZoomedMemoryRange(history, c.gibibytes * kGiB, {.now = 1000}, 100);
    EXPECT_NEAR(range.low, c.low, 1e-9);
    EXPECT_NEAR(range.high, c.high, 1e-9);
  }
}

TEST(DeviceTiles, SumUpTheGpusAndInventNoRate) {
  const core::DeviceSnapshot devices[] = {
      {.series = {DeviceKind::kGpu, "a"}, .gpu = {.powerDrawW = Number(10), .temperatureC = Number(55)}},
      {.series = {DeviceKind::kGpu, "b"}, .gpu = {.powerDrawW = Number(2.5), .temperatureC = Number(40)}},
      {.series = {DeviceKind::kStorage, "d"}},
      {.series = {DeviceKind::kNetwork, "n"}, .readRate = Number(16384), .writeRate = Number(16384)},
      {.series = {DeviceKind::kEnergy, "e"},
       .utilizationPct = core::MakeMetricReadingWithStatus(core::ReadingStatus::kAccessDenied, {})}};
  const std::vector<DeviceTile> tiles = BuildDeviceTiles(devices, GraphHistory(), nullptr);
  ASSERT_EQ(tiles.size(), 4u);
  EXPECT_EQ(tiles[0].barPercent, 50);
  EXPECT_EQ(tiles[1].headline, L"—");
  EXPECT_EQ(tiles[2].title, L"GPUs");
  EXPECT_EQ(tiles[2].detail, L"GPU Power: 12.5 W");
  EXPECT_EQ(tiles[2].barPercent, 50);
  EXPECT_EQ(tiles[3].headline, L"Admin Required");
  EXPECT_EQ(tiles[3].barPercent, std::nullopt);
}

// The disk's parent in the frame names the drive whose health counts. One raised sign is enough
// for an error, even beside another that reads 0. A parent without health samples makes the disk
// answer for all drives, of which one is failing. A drive whose sample has no reading gets no
// status, rather than a healthy one.
TEST(DeviceTiles, JudgeADiskByItsOwnDriveOrElseByAll) {
  const core::DeviceSnapshot disk[] = {{.series = {DeviceKind::kStorage, "d"}}};
  const auto status_under = [&](const char* parent) {
    const core::HardwareTelemetryFrame frame{
        .devices = {{.id = core::MakeDeviceId(disk[0].series), .parentId = parent}},
        .samples = {{{"failing", "storage.health.critical_warning"}, Number(1)},
                    {{"failing", "storage.health.smart_threshold_exceeded"}, Number(0)},
                    {{"silent", "storage.health.critical_warning"}},
                    {{"sound", "storage.health.critical_warning"}, Number(0)}}};
    return BuildDeviceTiles(disk, GraphHistory(), &frame).at(0).status;
  };
  EXPECT_EQ(status_under("sound"), L"SMART: Healthy");
  EXPECT_EQ(status_under("failing"), L"SMART: Errors");
  EXPECT_EQ(status_under("system"), L"SMART: Errors");
  EXPECT_EQ(status_under("silent"), L"");
}

// Each pair is a process id and its load.
AttributionRows Rows(std::initializer_list<std::pair<std::uint32_t, double>> loads) {
  AttributionRows rows;
  for (const auto& [pid, percent] : loads) rows.push_back({.key = {.pid = pid}, .cpuPercent = percent});
  return rows;
}

TEST(TopProcessList, FlashesRowsByHowFarTheyMoved) {
  TopProcessList list;
  // The arguments are the subject, the rows and the time in milliseconds from which flashes fade.
  list.Show({.time = 1, .capacity = 9}, Rows({{1, 9}, {2, 8}, {3, 7}, {4, 6}, {5, 5}, {6, 1}}), 0);
  list.Show({.time = 2, .capacity = 9}, Rows({{5, 50}, {1, 9}, {2, 8}, {3, 7}, {4, 6}, {6, 2}}), 2000);
  // Process 5 rose four places and flashes fully. Process 2 fell one place, which gives a quarter,
  // times 0.8 for a fall. Process 6 kept its place, so its new load does not flash.
  EXPECT_DOUBLE_EQ(list.FlashIntensity({.pid = 5}, 2000), 1);
  EXPECT_DOUBLE_EQ(list.FlashIntensity({.pid = 2}, 2000), 0.25 * 0.8);
  EXPECT_DOUBLE_EQ(list.FlashIntensity({.pid = 6}, 2000), 0);
  // A flash is down to half after 650 ms and gone after 1300.
  EXPECT_DOUBLE_EQ(list.FlashIntensity({.pid = 5}, 2650), 0.5);
  EXPECT_DOUBLE_EQ(list.FlashIntensity({.pid = 5}, 3300), 0);
}

TEST(TopProcessList, InTheHistoryFlashesNewFiguresAndLetsDroppedRowsLinger) {
  TopProcessList list;
  const auto at = [](std::int64_t time) { return TopListSubject{TopListMode::kHistoryPoint, {}, time, 9}; };
  list.Show(at(1), Rows({{1, 9}, {2, 5}}), 0);
  list.Show(at(2), Rows({{1, 8}, {3, 1}}), 2000);
  // Process 1 stays first but reads 8 instead of 9; for a point in the history the changed figure
  // is what flashes.
  EXPECT_DOUBLE_EQ(list.FlashIntensity({.pid = 1}, 2000), 1);

  // Process 2 is missing from the second list, yet it stays between the others, marked as exited,
  // until 1250 ms have passed. The title then counts the two that are left.
  list.DropFadedRows(3249);
  ASSERT_EQ(list.Rows().size(), 3u);
  EXPECT_TRUE(list.Rows()[1].exited);
  list.DropFadedRows(3250);
  EXPECT_EQ(list.Title(), L"Top 2 CPU Processes");
}

// The exited process 4 takes its place by load, 5 between 9 and 2, and pushes process 3 out of the
// three rows. Process 7 is excluded by its id and stays out in spite of its 99.
TEST(LiveTopProcesses, RanksTheExitedAmongTheLiving) {
  const auto process = [](std::uint32_t pid, double percent) {
    return core::ProcessSnapshot{.key = {.pid = pid}, .cpuPercent = Number(percent)};
  };
  core::SystemSnapshot snapshot;
  snapshot.processes = {process(1, 2), process(2, 9), process(3, 1)};
  snapshot.exitedProcesses = {{process(4, 5)}, {process(7, 99)}};
  const auto pids = [&](bool with_exited) {
    std::vector<std::uint32_t> listed;
    for (const auto& row : LiveTopProcesses(snapshot, AttributableProcesses(snapshot, {7}), {7}, with_exited, 3)) {
      listed.push_back(row.key.pid);
    }
    return listed;
  };
  EXPECT_EQ(pids(true), (std::vector<std::uint32_t>{2, 4, 1}));
  EXPECT_EQ(pids(false), (std::vector<std::uint32_t>{2, 1, 3}));
}

TEST(HistoryHint, FadesAndStaysAwayUntilThePointerHasLeft) {
  HistoryHint hint;
  EXPECT_TRUE(hint.Hover({}, 1000));
  // The hint is still full 3000 ms after the pointer came, and half faded 175 ms later.
  EXPECT_DOUBLE_EQ(hint.Opacity(4000), 1);
  EXPECT_DOUBLE_EQ(hint.Opacity(4175), 0.5);
  hint.Dismiss();
  // Once dismissed, the hint refuses further hovering until Leave is called.
  EXPECT_FALSE(hint.Hover({}, 5000));
  hint.Leave();
  EXPECT_TRUE(hint.Hover({}, 6000));
}

}  // namespace
}  // namespace zorv::host
