// What a scan adds to the calls that it must make, how soon it stops, and what moving balls cost.
#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <thread>

#include "bench/goal.h"
#include "host/diskspace/balls_view.h"
#include "host/diskspace/scan_session.h"
#include "host/diskspace/windows_directories.h"
#include "host/render/disk_shapes.h"
#include "host/render/gdi.h"
#include "platform/owned.h"
#include "tests/support/ball_spread.h"
#include "tests/support/generated_tree.h"
#include "tests/support/largest_files.h"
#include "tests/support/temporary_folder.h"

namespace zorv::bench {
namespace {

using namespace host;

// Times disk scans and ball animation against fixed goals. Run takes the memory figure first, then
// fills one temporary folder that the overhead and stop measurements share, and ends with the
// views, which need no files. Here 10 folders of 500 files make 5,000, and 20 rounds over them
// make the 100,000.
constexpr int kFolders = 10, kFilesPerFolder = 500, kRounds = 20;  // 100,000 files are visited

void Discard(const DiskScanUpdate&) {}

void MeasureMemory() {
  tests::GeneratedTree tree;
  // A thousand files in a thousand folders make the million that the goal names. They are
  // generated, so the disk takes no part.
  tree.files = tree.folders = 1000;
  tree.depth = 1;
  // The worst case: every file is hard-linked, and larger than the last.
  tree.measure = [next = std::uint64_t{0}](std::wstring_view) mutable {
    // The counter goes up before it is used, so sizes run 1, 2, 3 and so on. It serves as the
    // identity too, so no two files share one.
    ++next;
    return FileMeasure{next, FileIdentity{1, next, 0}};
  };
  ScanDiskSpace(tree, {.roots = {L"C:"}, .nowMs = GetTickCount64}, Discard);
  // The peak working set belongs to the whole process and never falls. Anything heavier that ran
  // before this would be counted in it, which is why Run calls this function first.
  PROCESS_MEMORY_COUNTERS memory{};
  GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory);
  ReportAtMost("peak memory of a process that scans a million files", memory.PeakWorkingSetSize / 1048576.0, 64, "MB");
}

// The baseline for a scan: it lists a folder, then opens, queries and closes each file, and keeps
// nothing. A folder is entered while its parent's find handle is still open, so there is one open
// handle for each level.
void WalkBarely(const std::wstring& folder) {
  WIN32_FIND_DATAW entry;
  const platform::OwnedFindHandle find(FindFirstFileExW((folder + L"\\*").c_str(), FindExInfoBasic, &entry,
                                                        FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH));
  for (bool more = static_cast<bool>(find); more; more = FindNextFileW(find.Get(), &entry)) {
    // Without this the entries "." and ".." would be followed and the recursion would not end. It
    // passes over any name that starts with a dot, which costs nothing here because the generated
    // names start with a digit.
    if (entry.cFileName[0] == L'.') continue;
    const std::wstring path = folder + L"\\" + entry.cFileName;
    if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      WalkBarely(path);
      continue;
    }
    const platform::OwnedHandle file(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    FILE_STANDARD_INFO info;
    GetFileInformationByHandleEx(file.Get(), FileStandardInfo, &info, sizeof info);
  }
}

// In turns, so that a busy moment of the machine falls on both.
void MeasureScanOverhead(const std::wstring& root) {
  std::wstring verbatim;
  MakeVerbatimPath(root, verbatim);
  double bare = 0, scan = 0;
  // The totals are compared, not the best rounds. Twenty rounds of 50 ms bare and 55 ms scanned
  // give 1,000 and 1,100 ms, a ratio of 1.1, which is within the goal.
  for (int round = 0; round < kRounds; ++round) {
    bare += BestMilliseconds(1, [&] { WalkBarely(verbatim); });
    scan += BestMilliseconds(1, [&] { ScanRealFolders({.roots = {root}, .nowMs = GetTickCount64}, Discard); });
  }
  ReportAtMost("scanning 100,000 files over a bare walk", scan / bare, 1.15, "x");
}

void MeasureStop(const char* name, const std::wstring& root, bool pause) {
  // The worker holds the address of this flag, so it is declared before the thread and outlives
  // it.
  const std::atomic<bool> paused = pause;
  std::jthread worker([&](const std::stop_token& stop) {
    // The same root is listed a thousand times, five million files in all, so that an unpaused
    // scan is still busy when the stop comes.
    ScanRealFolders({std::vector(1000, root), 0, &paused, stop, GetTickCount64}, Discard);
  });
  Sleep(300);
  // Assigning an empty jthread requests a stop and joins the old thread, so the time runs from the
  // request until the scan has returned.
  ReportAtMost(name, BestMilliseconds(1, [&] { worker = {}; }), 200, "ms");
}

double FrameMilliseconds(int count) {
  constexpr RECT kView = {0, 0, 846, 672};
  std::vector<DiskSpaceViewItem> items;
  // Sizes fall off as 1,000,000, 500,000, 333,333 and so on, which mixes large balls with small
  // ones. Dividing by i + 1 avoids a division by zero for the first.
  for (int i = 0; i < count; ++i) items.push_back({.key = std::to_wstring(i), .size = 1'000'000u / (i + 1)});
  DiskSpaceBallsView view;
  view.SetBounds(kView.right, kView.bottom);
  view.SetItems(std::move(items));
  // Moves the view on by 2.5 seconds before the clock starts, so that the first movements of new
  // balls are not in the figure.
  for (int i = 0; i < 10; ++i) view.Animate(0.25);

  DibSurface surface;
  const PaintContext context{surface.Ensure(kView.right, kView.bottom)};
  // A timed frame covers moving the balls, gathering their circles and drawing them. The view
  // keeps its state between runs, so each run is the next frame and not the same one again.
  return BestMilliseconds(100, [&] {
    view.Animate(0.017);
    std::vector<DiskBallCircle> circles;
    for (const VisibleBall& ball : view.VisibleBalls()) {
      circles.push_back({static_cast<float>(ball.center.x), static_cast<float>(ball.center.y),
                         static_cast<float>(ball.radius), RGB(107, 173, 255)});
    }
    DrawDiskBalls(context, kView, 0, circles);
  });
}

std::vector<DiskSpaceViewItem> LargestFound(int files) { return tests::LargestFilesFound(files, 1); }

struct PausedScan {
  int lateFrames = 0;
  double spread = 0;
};

// The frames that a paused scan's balls still ask for, at sixty a second, in the tenth second after the pause, and how
// closely they have gathered by then. The scan sends the 200 largest files found so far twice a second, and is paused
// after six seconds.
PausedScan AfterAPause() {
  constexpr double kFrame = 1.0 / 60;
  DiskSpaceBallsView view;
  view.SetBounds(846, 672);
  // Twelve records of 30 frames at sixty a second make the six seconds. The files found so far
  // grow from 40 to 480.
  for (int record = 1; record <= 12; ++record) {
    view.SetItems(LargestFound(40 * record));
    for (int frame = 0; frame < 30; ++frame) view.Animate(kFrame);
  }
  PausedScan paused;
  // Ten seconds are 600 frames, and frames 540 to 599 are the tenth second, so lateFrames lies
  // between 0 and 60. A view at rest is not animated and adds nothing.
  for (int frame = 0; frame < 600; ++frame) {
    if (view.IsAtRest()) continue;
    view.Animate(kFrame);
    if (frame >= 540) ++paused.lateFrames;
  }
  paused.spread = tests::SpreadOverADisc(view.VisibleBalls());
  return paused;
}

void Run() {
  MeasureMemory();

  const tests::TemporaryFolder folder;
  for (int i = 0; i < kFolders * kFilesPerFolder; ++i) {
    // The remainder picks the folder, so file 4321 is written as 1/4321.txt and the folders fill
    // evenly.
    tests::WriteBytes(folder / (std::to_string(i % kFolders) + "/" + std::to_string(i) + ".txt"), "x");
  }
  MeasureScanOverhead(folder.Path().wstring());
  MeasureStop("stopping a running scan", folder.Path().wstring(), false);
  MeasureStop("stopping a paused scan", folder.Path().wstring(), true);

  const double many = FrameMilliseconds(200);
  ReportAtMost("a frame of 200 balls", many, 1000.0 / 60, "ms");
  ReportAtMost("a frame of 200 balls over one of 20", many / FrameMilliseconds(20), 3, "x");
  const PausedScan paused = AfterAPause();
  // With a goal of zero, a single frame asked for in that second is a miss.
  ReportAtMost("frames in the tenth second after pausing a scan of 200 balls", paused.lateFrames, 0, "frames");
  ReportAtMost("their spread then over a packed disc's", paused.spread, 1.2, "x");
}

}  // namespace
}  // namespace zorv::bench

int main() { zorv::bench::Run(); }
