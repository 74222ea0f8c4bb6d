// What the popout costs to paint: after a snapshot, and in the frames between two.
#include <string>

#include "bench/goal.h"
#include "host/popout/popout_view.h"
#include "host/popout/skin_library.h"
#include "host/render/rect.h"
#include "host/render/text.h"
#include "tests/support/full_machine.h"
#include "tests/support/shell/test_shell.h"

namespace {

using namespace zorv;
using namespace zorv::host;

constexpr RECT kClient = {0, 0, 320, 392};
constexpr int kRuns = 100;

// Gives every process the same stock icon, so that looking up real icons does not enter the times.
// The icon is shared by the system and must not be destroyed.
struct StockIcons final : IProcessIcons {
  HICON ProcessIconFor(const core::ProcessSnapshot&) override { return LoadIconW(nullptr, IDI_APPLICATION); }
};

struct PaintTimes {
  double full = 0, frame = 0;
};

// The frame is the busiest there is: every row that has just appeared fades, and every LED bar glides.
PaintTimes Measure(const PopoutSkin& skin, int process_count) {
  tests::TestShell shell;
  LiveHistory history(shell.messages, shell.settings, shell.snapshots);
  StockIcons icons;
  PopoutView view(shell.settings, shell.snapshots, history, icons);
  DibSurface surface;
  const HDC dc = surface.Ensure(Width(kClient), Height(kClient));
  std::vector<RECT> moving;
  // The list is cleared before each paint, so it holds the moving rectangles of the latest one
  // only.
  const auto paint = [&] {
    moving.clear();
    view.Arrange(skin, kClient, USER_DEFAULT_SCREEN_DPI);
    view.PaintPopout({.dc = dc, .moving = &moving});
  };
  // The second snapshot gives the view earlier values to move away from. After the loop, the list
  // describes the second paint, and the clip below is built from it.
  for (const std::uint64_t sequence : {1, 8}) {
    shell.snapshots.InstallFixture(
        tests::MakeFullMachineSnapshot({.sequence = sequence, .processCount = process_count}));
    history.RecordSnapshot();
    view.ForgetReadings();
    paint();
  }

  PaintTimes times;
  const platform::OwnedRegion dirty(CreateRectRgn(0, 0, 0, 0));
  // The region starts empty and grows by one rectangle at a time. Each temporary region lives
  // until its CombineRgn call has returned.
  for (const RECT& rect : MergeDirtyRects(moving)) {
    CombineRgn(dirty.Get(), dirty.Get(), platform::OwnedRegion(CreateRectRgnIndirect(&rect)).Get(), RGN_OR);
  }
  // The clip stays fixed for all the timed frames, although each paint refills the list of moving
  // rectangles.
  SelectClipRgn(dc, dirty.Get());
  times.frame = bench::BestMilliseconds(kRuns, paint);
  // Without taking the clip off, the full paint would be timed over the moving parts alone.
  SelectClipRgn(dc, nullptr);
  times.full = bench::BestMilliseconds(kRuns, [&] {
    view.ForgetReadings();
    paint();
  });
  return times;
}

}  // namespace

int main() {
  for (const PopoutSkin& skin : LoadSkins(ProgramSkinsFolder(), L"").skins) {
    // Fifty times the processes may cost at most 1.2 times as much: if 100 take 2 ms, 5,000 may
    // take 2.4 ms.
    const PaintTimes few = Measure(skin, 100), many = Measure(skin, 5000);
    const std::string name = "Popout, " + WideToUtf8(skin.name);
    bench::ReportAtMost((name + ": animation frame / full paint").c_str(), few.frame / few.full, 0.25, "x");
    bench::ReportAtMost((name + ": paint with 5,000 processes / with 100").c_str(), many.full / few.full, 1.2, "x");
  }
}
