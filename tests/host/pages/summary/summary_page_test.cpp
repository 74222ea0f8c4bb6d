/*
 * Runs the summary page in a real window with recorded samples, and checks how mouse and keyboard
 * steer it and what it paints. Mouse input is sent straight to the canvas, while keys go through
 * the message loop. Paint tests draw frames into bitmaps and compare pixels, or measure the ink of
 * a text against the same text drawn alone. The fixture's layout gives the points to click. Tests
 * that switch the language must switch it back at their end.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "host/pages/summary/top_process_panel.h"
#include "host/render/dpi.h"
#include "host/render/gdi.h"
#include "host/render/rect.h"
#include "host/render/translation.h"
#include "host/render/value_format.h"
#include "tests/host/pages/summary/summary_shell.h"

namespace zorv::host {
namespace {

using core::DeviceKind;

// The shell is a base class, so that its page, canvas, history and settings can be named directly
// in the tests.
class SummaryPageTest : public testing::Test, public tests::SummaryShell {
 protected:
  SummaryPageTest() {
    Show(PageIndex::kSummary, {1300, 800});
    Record(40);
    // Paints now rather than at some later message, so that the tests start from a page already
    // drawn with its 40 samples.
    UpdateWindow(canvas.Window());
    layout = page.CanvasLayout();
  }

  // The point is in the canvas's own coordinates. The paint that follows brings the screen up to
  // date before the test looks at the page.
  void Send(UINT message, POINT point) {
    SendMessageW(canvas.Window(), message, 0, MAKELPARAM(point.x, point.y));
    UpdateWindow(canvas.Window());
  }
  void Drag(POINT from, POINT to) {
    Send(WM_LBUTTONDOWN, from);
    Send(WM_MOUSEMOVE, to);
    Send(WM_LBUTTONUP, to);
  }
  // A click is a drag of no length, so it too includes a move between press and release.
  void Click(POINT point) { Drag(point, point); }

  // Through the message loop, whose filters take these keys.
  void PressKey(WPARAM key, bool shift = false) {
    // A posted WM_KEYDOWN does not change the keyboard state, so Shift is set by hand; the high
    // bit means held down. The other keys are cleared, so no modifier is left over from an earlier
    // call.
    BYTE keys[256] = {};
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    SetKeyboardState(keys);
    PostMessageW(canvas.Window(), WM_KEYDOWN, key, 0);
    // The quit message is delivered only once the posted messages have been taken, so the loop
    // handles the key first and then returns instead of waiting for more.
    PostQuitMessage(0);
    messages.RunMessageLoop();
    UpdateWindow(canvas.Window());
  }

  // The present is at a plot's right edge, so a larger number of pixels lies further back in time.
  static POINT Back(const RECT& plot, int pixels) { return {plot.right - pixels, Center(plot).y}; }
  std::wstring Title() const { return page.ListedProcesses().Title(); }
  int PaintedInkWidth(const RECT& bounds, const RECT& line);
  // As the user chooses it, which the shell applies again whenever the settings change.
  void SpeakLanguage(const char* language) {
    settings.Change([](AppSettings& now, const std::string& chosen) { now.applicationLanguage = chosen; }, language);
  }

  // Holds for the window's own size. Tests that paint into other bounds compute a layout of their
  // own.
  SummaryLayoutRects layout;
};

TEST_F(SummaryPageTest, ClicksOpenPinAndUnpinTheHistory) {
  // A reference, so the checks below see each change as it happens.
  const HistorySelection& selection = page.Selection();
  // While the history is closed, even a drag of 50 pixels merely opens it: nothing is pinned and
  // no range is made.
  Drag(Back(layout.processorPlot, 100), Back(layout.processorPlot, 50));
  EXPECT_TRUE(selection.open && !selection.pinned && !selection.rangeEnd);

  // Until it is pinned, the selection follows the pointer, and the graph pointed at decides what
  // the processes are ranked by. Off the graphs the mark goes, but the history stays open.
  Send(WM_MOUSEMOVE, Back(layout.memoryPlot, 50));
  EXPECT_TRUE(Title().ends_with(L"Mem Processes"));
  Send(WM_MOUSEMOVE, Center(layout.metersTile));
  EXPECT_TRUE(selection.open && !selection.mark);

  // A movement of one pixel still counts as a click, which pins the moment and selects no range.
  Drag(Back(layout.processorPlot, 50), Back(layout.processorPlot, 51));
  ASSERT_TRUE(selection.pinned && !selection.rangeEnd);
  // A copy this time, to show that moving the pointer no longer changes a pinned selection.
  const HistorySelection pinned = selection;
  Send(WM_MOUSEMOVE, Back(layout.memoryPlot, 200));
  EXPECT_EQ(selection, pinned);

  // A click while pinned lets go of the pin but keeps the history open; leaving the page closes
  // it.
  Click(Back(layout.processorPlot, 80));
  EXPECT_TRUE(selection.open && !selection.pinned);
  pages.SelectPage(PageIndex::kPerformance);
  EXPECT_FALSE(selection.open);
}

TEST_F(SummaryPageTest, ADragAveragesItsRangeOnceItEnds) {
  Click(Back(layout.processorPlot, 20));
  const AttributionRows at_point = page.ListedProcesses().CurrentRows();
  Send(WM_LBUTTONDOWN, Back(layout.processorPlot, 20));
  Send(WM_MOUSEMOVE, Back(layout.processorPlot, 150));
  // While the button is down the list keeps the figures of the point where the drag began. The
  // averages replace them on release.
  EXPECT_EQ(page.ListedProcesses().CurrentRows().at(0).cpuPercent, at_point.at(0).cpuPercent);
  Send(WM_LBUTTONUP, Back(layout.processorPlot, 150));

  const HistorySelection& selection = page.Selection();
  ASSERT_TRUE(selection.IsRange());
  // The expected figures come from the history itself, over the same two entries and with the same
  // ranking as the page should use.
  const AttributionRows averages =
      history.RangeAverages(*selection.mark->entryTime, *selection.rangeEnd->entryTime, AttributionSort::kCpu, 1);
  EXPECT_EQ(Title(), L"Average CPU Use");
  EXPECT_EQ(page.ListedProcesses().CurrentRows().at(0).cpuPercent, averages.at(0).cpuPercent);
  // The drag must give the mouse back when it ends.
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(SummaryPageTest, ArrowsStepThePinAndEscapeCloses) {
  // The first click opens the history and the second pins it, one pixel from the present.
  for (int i = 0; i < 2; ++i) Click(Back(layout.processorPlot, 1));
  const HistorySelection& selection = page.Selection();
  const std::int64_t newest = history.Graphs().LastGraphTime(), step = snapshots.SamplingIntervalNs();

  // There is nothing newer than the newest sample, so this key leaves the mark in place.
  PressKey(VK_RIGHT);
  EXPECT_EQ(selection.mark->entryTime, newest);
  // Left moves the mark to one step before the newest. Each Left with Shift then moves the far end
  // instead, which reaches three steps back while the mark stays. Right without Shift drops the
  // range and takes the mark back to the newest.
  PressKey(VK_LEFT);
  for (int i = 0; i < 2; ++i) PressKey(VK_LEFT, true);
  EXPECT_EQ(selection.mark->time, newest - step);
  ASSERT_TRUE(selection.IsRange());
  EXPECT_EQ(selection.rangeEnd->time, newest - 3 * step);
  PressKey(VK_RIGHT);
  EXPECT_TRUE(selection.mark->time == newest && !selection.rangeEnd);

  PressKey(VK_ESCAPE);
  EXPECT_FALSE(selection.open);
}

// Samples recorded during a hold must still be found at their own moment in the graph, and not at
// the moment when the hold ended.
TEST_F(SummaryPageTest, ShowsTheProcessesOfTheMomentPointedAtAfterRefreshWasHeld) {
  snapshots.SetRefreshHeld(true);
  const std::int64_t held_at = snapshots.LatestSnapshot()->steadyTimeNs;
  int count = 0;
  Record(30, [&](core::SystemSnapshot& snapshot) {
    // The samples lie 50 ms apart, counted from the last one before the hold, so the 27th comes
    // 1.35 s after it. That one alone is given a process at 99%.
    snapshot.steadyTimeNs = held_at + ++count * core::kNsPerSecond / 20;
    if (count != 27) return;
    snapshot.processes.back().cpuPercent = core::MakeMetricReadingFromDouble(99, {});
  });
  snapshots.SetRefreshHeld(false);

  const HistorySeries& samples = history.Graphs().Series(history.Devices().FirstOfKind(DeviceKind::kCpu)->series);
  // Of the 30 samples the last has the index size - 1, so the 27th has size - 4. Its age divided
  // by the time per pixel gives its distance from the plot's right edge.
  const std::int64_t age = clock.Now() - samples[samples.size() - 4].time;
  Click(Back(layout.processorPlot, static_cast<int>(age / history.GraphPixelInterval())));
  EXPECT_EQ(page.ListedProcesses().Rows().at(0).cpuPercent, 99);
}

TEST_F(SummaryPageTest, ClicksElsewhereLeadToWhatWasClicked) {
  const std::pair<RECT, std::optional<DeviceKind>> cases[] = {{layout.meters[1], DeviceKind::kCpu},
                                                              {layout.meters[2], std::nullopt},
                                                              {layout.meters[3], DeviceKind::kGpu},
                                                              {layout.memoryMeter, DeviceKind::kMemory},
                                                              {layout.DeviceTile(1, 4), DeviceKind::kStorage}};
  for (const auto& [rect, kind] : cases) {
    Click(Center(rect));
    // Takes the kind and clears it, so that a click without effect cannot pass with the answer to
    // the one before.
    EXPECT_EQ(std::exchange(neighbours.openedKind, std::nullopt), kind);
  }

  // Opens the history, so the next click on a process row is spent on closing it. The same click
  // made again then reveals the process.
  Click(Back(layout.processorPlot, 20));
  Click(Center(layout.ProcessRow(2)));
  EXPECT_FALSE(page.Selection().open || neighbours.revealed) << "the click that closes the view does nothing else";
  Click(Center(layout.ProcessRow(2)));
  EXPECT_EQ(neighbours.revealed, page.ListedProcesses().Rows().at(2).key);
  Click(Center(layout.ProcessHeader()));
  EXPECT_EQ(pages.CurrentPage(), PageIndex::kProcesses);
}

// Walks the focus over the page with the arrows and presses Enter or Space to see what it rests
// on. The presses build on each other: each step starts from where the last one left the focus.
TEST_F(SummaryPageTest, TheKeyboardClicksWhatItsFocusRingSurrounds) {
  SetFocus(canvas.Window());
  PressKey(VK_DOWN);
  PressKey(VK_RETURN);
  EXPECT_EQ(std::exchange(neighbours.openedKind, std::nullopt), DeviceKind::kCpu) << "the processor meter";
  for (int i = 0; i < 2; ++i) PressKey(VK_RIGHT);
  PressKey(VK_SPACE);
  EXPECT_EQ(std::exchange(neighbours.openedKind, std::nullopt), DeviceKind::kGpu) << "past the temperature's meter";

  PressKey(VK_RIGHT);
  PressKey(VK_RETURN);
  EXPECT_EQ(std::exchange(neighbours.openedKind, std::nullopt), DeviceKind::kCpu) << "the processor tile's banner";

  // From the banner down to the processor's graph. There Enter first opens the history and then
  // pins it, just as two clicks would.
  PressKey(VK_DOWN);
  const HistorySelection& selection = page.Selection();
  PressKey(VK_RETURN);
  EXPECT_TRUE(selection.open && !selection.pinned && selection.graph == AttributionSort::kCpu);
  PressKey(VK_RETURN);
  ASSERT_TRUE(selection.pinned);
  const std::int64_t newest = history.Graphs().LastGraphTime();
  EXPECT_EQ(selection.mark->entryTime, newest) << "a graph's click falls on the present";
  // While the history is pinned the arrows step through time. After Escape has closed it, they
  // move the focus again.
  PressKey(VK_LEFT);
  EXPECT_EQ(selection.mark->time, newest - snapshots.SamplingIntervalNs()) << "the pinned history takes the arrow";
  PressKey(VK_ESCAPE);
  EXPECT_FALSE(selection.open);

  PressKey(VK_RIGHT);
  PressKey(VK_RETURN);
  const AttributionRows& rows = page.ListedProcesses().Rows();
  // Which row the focus reaches is not laid down here, so it is looked up by the process that
  // Enter revealed. The row after it must exist for the next step.
  const auto row = std::ranges::find(rows, neighbours.revealed, &ProcessAttributionRow::key);
  ASSERT_LT(row + 1, rows.end());
  PressKey(VK_DOWN);
  PressKey(VK_RETURN);
  EXPECT_EQ(neighbours.revealed, (row + 1)->key);
}

TEST_F(SummaryPageTest, TheFocusOnAProcessRowFollowsItsProcessUntilItLeaves) {
  SetFocus(canvas.Window());
  for (const WPARAM key : {VK_DOWN, VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_DOWN, VK_RIGHT, VK_DOWN}) PressKey(key);
  PressKey(VK_RETURN);
  ASSERT_TRUE(neighbours.revealed);
  const core::ProcessKey followed = *neighbours.revealed;
  // If the process were at the top already, its rise to the top would show nothing.
  ASSERT_NE(page.ListedProcesses().Rows().at(0).key, followed);

  // Records one sample in which the followed process is changed, then presses Enter. What that
  // reveals tells where the focus is now, and the old answer is cleared first so that it cannot
  // pass for the new one.
  const auto change_followed = [&](const std::function<void(core::SystemSnapshot&, std::size_t)>& change) {
    Record(1, [&](core::SystemSnapshot& snapshot) {
      const auto process = std::ranges::find(snapshot.processes, followed, &core::ProcessSnapshot::key);
      // Guards the change, which uses the process's place in the list as an index.
      if (process != snapshot.processes.end()) change(snapshot, process - snapshot.processes.begin());
    });
    UpdateWindow(canvas.Window());
    neighbours.revealed.reset();
    PressKey(VK_RETURN);
  };
  change_followed([](core::SystemSnapshot& snapshot, std::size_t i) {
    snapshot.processes[i].cpuPercent = core::MakeMetricReadingFromDouble(99, {});
  });
  ASSERT_EQ(page.ListedProcesses().Rows().at(0).key, followed) << "it went to the top";
  EXPECT_EQ(neighbours.revealed, followed);

  change_followed([](core::SystemSnapshot& snapshot, std::size_t i) {
    snapshot.processes.erase(snapshot.processes.begin() + static_cast<std::ptrdiff_t>(i));
  });
  EXPECT_FALSE(neighbours.revealed) << "no other process takes its place";
  // Enter on the header opens the processes page, and that is how the test sees where the focus
  // went.
  EXPECT_EQ(pages.CurrentPage(), PageIndex::kProcesses) << "the panel's header took the focus";
}

// Paints an empty area, a tiny one and one larger than the window's canvas at twice the scale.
// None of them may draw outside its bounds or alter the layout and rows of the page on the screen.
TEST_F(SummaryPageTest, PaintsAFrameAnywhereWithoutDisturbingTheScreen) {
  const std::size_t rows = page.ListedProcesses().Rows().size();
  for (const RECT& bounds : {RECT{0, 1, 0, 1}, RECT{5, 5, 40, 30}, RECT{100, 50, 1500, 1300}}) {
    DibSurface surface;
    const HDC dc = surface.Ensure(1600, 1400);
    page.PaintFrame({dc, 192}, bounds);
    const auto outside = std::ranges::count(surface.Pixels(), 0u);
    // Untouched pixels of the new surface are 0. For the largest bounds at least 1600 * 1400 -
    // 1400 * 1250 = 490000 must remain; there may be more, since the page itself may paint black.
    EXPECT_GE(outside, 1600 * 1400 - Width(bounds) * Height(bounds));
  }
  EXPECT_TRUE(page.CanvasLayout().processorPlot == layout.processorPlot);
  EXPECT_EQ(page.ListedProcesses().Rows().size(), rows);
}

TEST_F(SummaryPageTest, PaintedInPartsLooksAsWhenPaintedWhole) {
  const RECT bounds = layout.bounds;
  DibSurface whole, parts;
  page.PaintFrame({whole.Ensure(Width(bounds), Height(bounds))}, bounds);
  const HDC dc = parts.Ensure(Width(bounds), Height(bounds));
  for (int y = 0; y < bounds.bottom; y += 53) {
    for (int x = 0; x < bounds.right; x += 97) {
      const ScopedDcState clipped(dc, RectAt(x, y, 97, 53));
      // The bounds stay those of the whole page and only the clip changes, so a painter that takes
      // the clip for its layout would show here as a difference.
      page.PaintFrame({dc}, bounds);
    }
  }
  // The top byte of a pixel is no part of the colour, and GDI drawing does not keep it in any
  // useful state.
  const auto color = [](std::uint32_t pixel) { return pixel & 0xFFFFFF; };
  const auto differing = std::ranges::mismatch(whole.Pixels(), parts.Pixels(), {}, color, color).in1;
  // Equal to the number of pixels when nothing differs. Otherwise the remainder and quotient by
  // the width give the x and y of the first difference.
  const auto position = differing - whole.Pixels().begin();
  EXPECT_EQ(position, std::ssize(whole.Pixels())) << position % Width(bounds) << ", " << position / Width(bounds);
}

// The columns in which a header's word leaves ink, within `band`.
std::optional<std::pair<int, int>> InkOf(DibSurface& surface, const RECT& band) {
  const std::span<const std::uint32_t> pixels = surface.Pixels();
  const int width = surface.Size().cx;
  std::optional<std::pair<int, int>> ink;
  for (int x = band.left; x < band.right; ++x) {
    // Each column is compared with its own top pixel, so the background may change from left to
    // right but not downwards, and the band has to begin above the ink.
    const std::uint32_t first = pixels[band.top * width + x] & 0xFFFFFF;
    for (int y = band.top; y < band.bottom; ++y) {
      if ((pixels[y * width + x] & 0xFFFFFF) == first) continue;
      // Both ends are inclusive: the first column stays and the last moves along. A band without
      // ink gives no value.
      ink = ink ? std::pair(ink->first, x) : std::pair(x, x);
      break;
    }
  }
  return ink;
}

// The rows in which anything differs from the band's top left pixel, from the first to the last.
int InkHeight(DibSurface& surface, const RECT& band) {
  const std::span<const std::uint32_t> pixels = surface.Pixels();
  const int width = surface.Size().cx;
  // One background for the whole band, unlike in InkOf, so this needs an even ground.
  const std::uint32_t background = pixels[band.top * width + band.left] & 0xFFFFFF;
  std::optional<std::pair<int, int>> rows;
  for (int y = band.top; y < band.bottom; ++y) {
    for (int x = band.left; x < band.right; ++x) {
      if ((pixels[y * width + x] & 0xFFFFFF) == background) continue;
      rows = rows ? std::pair(rows->first, y) : std::pair(y, y);
      break;
    }
  }
  // Both rows count: ink from row 4 to row 12 is 9 high.
  return rows ? rows->second - rows->first + 1 : 0;
}

// A long word for memory takes room from the names rather than shrink, and stands apart from the CPU header. At every
// width that shows the list, in every language, the headers are whole and no smaller than the smallest step.
TEST_F(SummaryPageTest, TheHeadersAreWholeAndApartInEveryLanguage) {
  const UiFonts& fonts = CreateUiFonts(layout.dpi);
  const int height = ScaleForDpi(430, layout.dpi), widest = Width(layout.bounds);
  // Goes down from the full width for as long as one pixel less would still show the header, and
  // so ends at the narrowest width that has one.
  int narrowest = widest;
  while (!IsEmpty(ComputeSummaryLayout({0, 0, narrowest - 1, height}, layout.dpi).ProcessHeader())) --narrowest;
  // Makes sure that a good number of widths is tried below.
  ASSERT_LT(narrowest, widest - 200);
  constexpr int kStep = 10;

  for (const char* language : {"", "de", "es", "fr", "nl", "cs", "zh-Hans", "zh-Hant"}) {
    SetUiLanguage(language);
    // The bound goes one step past the widest and the width is cut back to it, so the widest is
    // tried too. From 605 to 1000, for example, the last rounds are 995 and 1005, which becomes
    // 1000.
    for (int width = narrowest; width < widest + kStep; width += kStep) {
      const RECT bounds{0, 0, std::min(width, widest), height};
      SCOPED_TRACE(testing::Message() << language << " " << Width(bounds));
      const SummaryLayoutRects sized = ComputeSummaryLayout(bounds, layout.dpi);
      const RECT header = sized.ProcessHeader();
      const TopListHeader look = FitTopListHeader(fonts, header, layout.dpi);
      // The columns are computed from the headings the fit has settled on. The rows below must get
      // the same ones, or their figures would not line up with the header.
      const TopListColumns columns = ComputeTopListColumns(header, layout.dpi, look.headings);
      EXPECT_TRUE(look.font == fonts.body || look.font == fonts.body85 || look.font == fonts.body70);
      // Smaller type is accepted in narrower windows, but not at the full width.
      EXPECT_TRUE(look.font == fonts.body || Width(bounds) < widest) << "the normal window";
      ASSERT_TRUE(columns.headingsFit);
      const struct {
        const wchar_t* english;
        RECT column;
      } headers[] = {
          {L"PID", columns.pid}, {L"Name", columns.name}, {L"CPU", columns.cpu}, {L"Memory", columns.memory}};
      for (const auto& [english, column] : headers) {
        // A narrow list may leave out a column, whose header then needs no room. The name's column
        // is measured even if it is empty, so losing it fails the test.
        if (IsEmpty(column) && english != std::wstring_view(L"Name")) continue;
        EXPECT_LE(MeasureTranslatedText(look.font, english).cx, Width(column)) << "cut: " << TranslateText(english);
      }
      const TopListColumns row = ComputeTopListColumns(sized.ProcessRow(0), layout.dpi, look.headings);
      EXPECT_TRUE(row.pid.left == columns.pid.left && row.cpu.right == columns.cpu.right &&
                  row.memory.right == columns.memory.right)
          << "the figures stand under their headers";
      if (IsEmpty(columns.memory)) continue;

      DibSurface surface;
      page.PaintFrame({surface.Ensure(Width(bounds), Height(bounds))}, bounds);
      const auto memory = InkOf(surface, {columns.memory.left, header.top, columns.memory.right, header.bottom});
      const auto cpu = InkOf(surface, {columns.cpu.left, header.top, columns.cpu.right, header.bottom});
      ASSERT_TRUE(memory && cpu);
      // Ink is a little narrower than the measured text because of the space beside the letters.
      // The count from first to last column needs 1 added, so the 3 allows for a loss of two
      // pixels.
      EXPECT_GE(memory->second - memory->first + 3, MeasureTranslatedText(look.font, L"Memory").cx) << "cut";
      EXPECT_GE(memory->first - cpu->second, ScaleForDpi(4, layout.dpi));
    }
  }
  SetUiLanguage("");
  EXPECT_TRUE(IsEmpty(ComputeSummaryLayout({0, 0, 510, 440}, layout.dpi).ProcessHeader())) << "at 720 × 520";
}

// The columns from the first with ink to the last, of `text` drawn by itself in `font`.
SIZE InkSize(std::wstring_view text, HFONT font) {
  DibSurface surface;
  const HDC dc = surface.Ensure(200, 40);
  // An even white ground is what InkOf and InkHeight need. The text has to fit in these 200 by 40
  // pixels, or its ink would be cut and measured too small.
  FillSolid(dc, {0, 0, 200, 40}, RGB(255, 255, 255));
  // Without DT_NOPREFIX an ampersand would be taken as a mark for underlining.
  DrawTextClippedRaw(dc, text, {0, 0, 200, 40}, {font, RGB(0, 0, 0), DT_SINGLELINE | DT_NOPREFIX});
  const auto ink = InkOf(surface, {0, 0, 200, 40});
  return {ink ? ink->second - ink->first + 1 : 0, InkHeight(surface, {0, 0, 200, 40})};
}
int InkWidth(std::wstring_view text, HFONT font) { return InkSize(text, font).cx; }

// The columns from the first with ink to the last, within `line` of the page painted in `bounds`.
int SummaryPageTest::PaintedInkWidth(const RECT& bounds, const RECT& line) {
  DibSurface surface;
  page.PaintFrame({surface.Ensure(Width(bounds), Height(bounds))}, bounds);
  const auto ink = InkOf(surface, line);
  return ink ? ink->second - ink->first + 1 : 0;
}

// At 720 × 520 the meters are narrow. The captions of the row take one size, the figures another, the largest in which
// the widest that each can show fits, so that none is smaller than its neighbours or shrinks as its reading grows.
TEST_F(SummaryPageTest, EachLineOfTheMetersKeepsOneSizeWhateverTheyRead) {
  settings.Change([](AppSettings& now) { now.visualBloomLevel = 1; });  // no glow about the texts
  const RECT bounds{0, 0, 510, 440};
  const SummaryLayoutRects small = ComputeSummaryLayout(bounds, layout.dpi);
  const UiFonts& fonts = CreateUiFonts(layout.dpi);
  const int width = Width(small.meters[0]);
  // The expected choice, worked out apart from the page: the larger two fonts are taken only if
  // each of the texts fits, and the smallest is the last resort, without being measured.
  const auto largest_fitting = [&](std::initializer_list<std::wstring_view> texts) {
    for (const HFONT font : {fonts.body, fonts.body85}) {
      if (std::ranges::all_of(texts, [&](std::wstring_view text) { return MeasureText(font, text).cx <= width; }))
        return font;
    }
    return fonts.body70;
  };
  const auto painted_ink = [&](const RECT& line) { return PaintedInkWidth(bounds, line); };
  const auto caption_line = [&](const RECT& meter) {
    return RECT{meter.left, meter.top + 1, meter.right, meter.top + ScaleForDpi(24, layout.dpi)};
  };
  const RECT figure_line{small.meters[0].left, small.meters[0].bottom - ScaleForDpi(23, layout.dpi),
                         small.meters[0].right, small.meters[0].bottom};

  for (const char* language : {"", "de", "es", "fr", "nl", "cs", "zh-Hans", "zh-Hant"}) {
    SCOPED_TRACE(language);
    SpeakLanguage(language);
    const std::wstring captions[] = {TranslateText(L"CPU"), TranslateText(L"Clock"), TranslateText(L"Temp"),
                                     TranslateText(L"GPU")};
    // The four captions are fitted together, so the longest of them in a language sets the size
    // for the others.
    const HFONT caption_font = largest_fitting({captions[0], captions[1], captions[2], captions[3]});
    for (std::size_t i = 0; i < std::size(captions); ++i) {
      EXPECT_NEAR(painted_ink(caption_line(small.meters[i])), InkWidth(captions[i], caption_font), 1) << i;
    }
    // The figure's font is the one in which "100.0%" fits, even when it reads 5.0%. A page that
    // fitted each reading by itself could draw the short one larger and would fail here.
    for (const double busy : {5.0, 99.9, 100.0}) {
      Record(1, [&](core::SystemSnapshot& snapshot) {
        snapshot.telemetry = nullptr;
        for (core::DeviceSnapshot& device : snapshot.devices) {
          if (device.series.kind == DeviceKind::kCpu)
            device.utilizationPct = core::MakeMetricReadingFromDouble(busy, {});
        }
      });
      // The ink of the painted figure may differ by one pixel from that of the same text drawn
      // alone.
      EXPECT_NEAR(painted_ink(figure_line), InkWidth(FormatPercent(busy), largest_fitting({L"100.0%"})), 1) << busy;
    }
  }
  SpeakLanguage("");
}

// At 720 × 520 in German, "Ausgelagert: Nicht verfügbar" is too long for a third of the memory graph's width in the
// body font; the footer's three texts then take a smaller one together rather than lose their ends.
TEST_F(SummaryPageTest, TheMemoryFooterShowsItsTextsWhole) {
  SpeakLanguage("de");
  // A failed reading makes the footer show the long state instead of a figure.
  Record(1, [](core::SystemSnapshot& snapshot) {
    snapshot.telemetry = nullptr;
    snapshot.swapUsedBytes = core::MakeMetricReadingWithStatus(core::ReadingStatus::kFailed, {});
  });
  const RECT bounds{0, 0, 510, 440};
  const SummaryLayoutRects small = ComputeSummaryLayout(bounds, layout.dpi);
  const RECT& plot = small.memoryPlot;
  // A third of the width, rounded up. A plot of 400 gives 134, so the last text begins 268 from
  // the left and has 132 to itself.
  const int column = (Width(plot) + 2) / 3;
  const RECT swap{plot.left + 2 * column, plot.bottom + ScaleForDpi(4, layout.dpi), plot.right,
                  small.memoryBand.bottom - ScaleForDpi(4, layout.dpi)};
  const std::wstring text = L"Ausgelagert: Nicht verfügbar";
  const UiFonts& fonts = CreateUiFonts(layout.dpi);
  // If the text fitted in the body font, there would be nothing to shrink and the test would prove
  // nothing.
  ASSERT_GT(MeasureText(fonts.body, text).cx, column);
  DibSurface surface;
  page.PaintFrame({surface.Ensure(Width(bounds), Height(bounds))}, bounds);
  const auto columns = InkOf(surface, swap);
  ASSERT_TRUE(columns);
  const SIZE painted{columns->second - columns->first + 1, InkHeight(surface, swap)};
  // Cut to fit in the body font, it would be as wide as in a smaller one, but as high as in the body font.
  const bool whole = std::ranges::any_of(std::initializer_list<HFONT>{fonts.body85, fonts.body70}, [&](HFONT font) {
    // A font matches if the whole text fits the column in it, the painted width agrees within a
    // pixel and the height agrees exactly.
    const SIZE ink = InkSize(text, font);
    return MeasureText(font, text).cx <= column && std::abs(ink.cx - painted.cx) <= 1 && ink.cy == painted.cy;
  });
  EXPECT_TRUE(whole) << painted.cx << " × " << painted.cy;
  SpeakLanguage("");
}

// What the canvas shows, read back from the window, without what moves with the wall clock rather than the graph
// clock: the meters, and the flashes and fades of the process panel. Time goes on between two paints.
std::vector<std::uint32_t> ShownGraphs(HWND window, const SummaryLayoutRects& layout) {
  const RECT bounds = ClientRect(window);
  DibSurface copy;
  const HDC dc = copy.Ensure(Width(bounds), Height(bounds));
  const WindowDc screen(window);
  // Copies what the window shows at present instead of painting anew, so that leftovers of earlier
  // frames are caught.
  BitBlt(dc, 0, 0, Width(bounds), Height(bounds), screen.Get(), 0, 0, SRCCOPY);
  // Blacked out in both copies, these parts cannot differ.
  for (const RECT& clocked : {layout.metersTile, layout.processPanel, layout.deviceStrip}) FillSolid(dc, clocked, 0);
  std::vector<std::uint32_t> pixels;
  for (const std::uint32_t pixel : copy.Pixels()) pixels.push_back(pixel & 0xFFFFFF);
  return pixels;
}

// A frame of the motion repaints only what moved, and must leave what painting it all would. The samples come from the
// sampling engine here, as the graph clock follows only those.
TEST(SummaryPageFrames, EveryFrameOfAMovingGraphLooksAsThePagePaintedWhole) {
  tests::SummaryShell shell;
  shell.Show(PageIndex::kSummary, {1300, 800});
  // From here on the samples come by themselves, so the test has to wait for them instead of
  // recording them.
  shell.snapshots.Start();
  const HWND canvas = shell.canvas.Window();
  const LONG width = Width(ClientRect(canvas));
  for (const bool compressed : {true, false}) {
    shell.settings.Change([](AppSettings& now, bool on) { now.compressedGraphTime = on; }, compressed);
    // Waits until the graphs have some curve to move.
    ASSERT_TRUE(shell.PumpUntil([&] { return shell.history.Graphs().GraphHistorySampleCount() >= 3; }));
    int moments = 0;
    // Each round waits until the graph clock has moved on from the last moment looked at. If it
    // does not move in time, the loop ends early and the count after it fails.
    for (std::int64_t last = shell.clock.Now();
         moments < 6 && shell.PumpUntil([&] { return shell.clock.Now() != last; }); ++moments) {
      last = shell.clock.Now();
      // Paints just what the motion has invalidated. The picture is kept, the whole canvas is
      // invalidated and painted again, and the two are compared. No messages are pumped in
      // between, so no timed or posted work can slip in between the paints.
      UpdateWindow(canvas);
      const SummaryLayoutRects layout = shell.page.CanvasLayout();
      const std::vector<std::uint32_t> frame = ShownGraphs(canvas, layout);
      shell.canvas.Invalidate();
      UpdateWindow(canvas);
      const std::vector<std::uint32_t> whole = ShownGraphs(canvas, layout);
      const auto differing = std::ranges::mismatch(frame, whole).in1 - frame.begin();
      EXPECT_EQ(differing, std::ssize(frame)) << "compressed " << compressed << ", moment " << moments << ": pixel "
                                              << differing % width << ", " << differing / width;
    }
    // Six comparisons must really have been made; without this a clock that stood still would
    // pass.
    EXPECT_EQ(moments, 6);
  }
}

}  // namespace
}  // namespace zorv::host
