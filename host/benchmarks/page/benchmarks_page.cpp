/*
 * Connects the benchmark runner with the side list, the menu, the canvas and the history. A choice
 * from the list, the menu or a shortcut goes through SelectNthItem to the runner, which reports
 * back through the OnBenchmark calls; these repaint the canvas, lay the page out again or store a
 * result. Painting and hit testing both work from LayOutBenchmark, so a click meets what was
 * drawn. The runner owns the current kind and the gauges, and the page asks it each time.
 */
#include "host/benchmarks/page/benchmarks_page.h"

#include <shlobj.h>

#include <algorithm>
#include <ctime>
#include <utility>

#include "host/render/file_picker.h"
#include "host/render/rect.h"
#include "host/render/text.h"
#include "host/shell/command_ids.h"
#include "platform/environment.h"

namespace zorv::host {
namespace {

constexpr int kItemHeight = 40;
constexpr int kItemIndent = 18;

// Falls back from the profile to the temporary folder and then to the current directory, so the
// result is never empty.
std::wstring GetUserProfileFolder() {
  std::wstring folder = platform::KnownFolder(FOLDERID_Profile);
  if (folder.empty()) folder = platform::TemporaryFolder();
  return folder.empty() ? L"." : folder;
}

// Windows can hide focus cues until the keyboard is used, so having the focus is not enough to
// draw a ring.
bool ShowsFocus(HWND window) {
  return GetFocus() == window && !(SendMessageW(window, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS);
}

}  // namespace

BenchmarksPage::BenchmarksPage(MessageRouter& messages, BackgroundPoll& poll, SettingsStore& settings, PageHost& pages,
                               MenuBar& menus, SideList& side_list, PageCanvas& canvas, BenchmarkBody body)
    : settings_(settings),
      pages_(pages),
      side_list_(side_list),
      canvas_(canvas),
      history_(BenchmarkHistoryPath(settings.Path())),
      history_pane_(messages, pages, history_),
      runner_(messages, poll, *this, std::move(body)) {
  pages.AddPage(PageIndex::kBenchmarks, *this);
  menus.Add(MenuSlot::kBenchmarks, [this](MenuBuilder& menu) { FillMenu(menu); });
  // The offset of a command from IDM_BENCHMARK_FIRST is the value of the BenchmarkKind; FillMenu
  // numbers its items the same way.
  messages.OnCommandRange(IDM_BENCHMARK_FIRST, kBenchmarkKindCount, [this](int index) { SelectNthItem(index); });
  // Passing false asks for a full repaint, and the call also snaps the needles when the new rate
  // is 0 and updates the animation timer.
  settings.Watch(&AppSettings::visualFrameRate, [this] { OnBenchmarkChanged(false); });
}

void BenchmarksPage::Enter() { history_pane_.CreateControls(); }

// Saves a note still being edited rather than dropping it. frame_cache_ stays, because a recording
// can go on while the page is hidden.
void BenchmarksPage::Leave() {
  history_pane_.CommitNote();
  screen_cache_.Release();
}

void BenchmarksPage::Refresh() {
  std::vector<std::wstring> titles;
  // The titles follow the order of the descriptors, and a row's index is cast to a BenchmarkKind,
  // so the two orders must agree.
  for (const BenchmarkDescriptor& benchmark : kBenchmarkDescriptors) titles.push_back(TranslateText(benchmark.name));
  side_list_.Fill(*this, titles, static_cast<int>(Kind()));
  side_list_.Invalidate();
  history_pane_.FillBenchmarkHistoryList(Kind());
  ShowControls();
}

PageLayout BenchmarksPage::Layout(const RECT& area, int dpi) {
  RECT content = side_list_.Place(area, dpi);
  // A kind without runs gives the dials the room of its empty history.
  history_shown_ =
      Kind() != BenchmarkKind::kScore && !history_.Runs(Kind()).empty() && history_pane_.Place(content, dpi);
  ShowControls();
  return {content};
}

void BenchmarksPage::ShowControls() {
  if (history_shown_) {
    canvas_.Show(*this,
                 {side_list_.Window(), history_pane_.Caption(), history_pane_.ClearButton(), history_pane_.List()});
  } else {
    canvas_.Show(*this, {side_list_.Window()});
  }
}

void BenchmarksPage::SelectNthItem(int index) {
  // Checked here because a cast from an index out of range would give a kind that does not exist.
  if (index >= 0 && index < kBenchmarkKindCount) runner_.SelectBenchmark(static_cast<BenchmarkKind>(index));
}

void BenchmarksPage::FillMenu(MenuBuilder& menu) const {
  for (int index = 0; index < kBenchmarkKindCount; ++index) {
    const auto kind = static_cast<BenchmarkKind>(index);
    if (kind == BenchmarkKind::kInternet || kind == BenchmarkKind::kScore) menu.AddSeparator();
    menu.Add(IDM_BENCHMARK_FIRST + index,
             std::wstring(DescribeBenchmark(kind).name) + L"\t" + NthItemShortcut(index + 1),
             {.checked = kind == Kind(), .radio = true});
  }
}

BenchmarkLayout BenchmarksPage::CanvasLayout() const {
  return LayOutBenchmark(Kind(), canvas_.Bounds(), canvas_.Dpi());
}

// Leaves focus unset. Paint fills it in for the window, while PaintFrame does not, so recordings
// show no focus ring.
BenchmarkView BenchmarksPage::View() const {
  return {runner_.State(), runner_.Activity(), runner_.RunAllResults(),
          Kind() == BenchmarkKind::kDisk ? DiskBenchmarkFolder() : std::wstring()};
}

void BenchmarksPage::Paint(const PaintContext& context, const RECT& bounds) {
  BenchmarkView view = View();
  if (ShowsFocus(canvas_.Window())) view.focus = focus_;
  PaintBenchmarksPage(context, bounds, view, screen_cache_);
}

void BenchmarksPage::PaintFrame(const PaintContext& context, const RECT& bounds) {
  BenchmarkView view = View();
  // Nothing moves the needles while the page is out of sight.
  if (!canvas_.IsShowing(*this)) std::ranges::for_each(view.state.gauges, &BenchmarkGauge::SnapToTarget);
  PaintBenchmarksPage(context, bounds, view, frame_cache_);
}

// Goes on after a run has ended, until both needles have come to rest.
bool BenchmarksPage::IsAnimating() const {
  return runner_.Activity() != BenchmarkActivity::kIdle ||
         !std::ranges::all_of(runner_.State().gauges, &BenchmarkGauge::IsSettled);
}

void BenchmarksPage::Advance(double seconds) {
  const BenchmarkLayout layout = CanvasLayout();
  for (std::size_t side = 0; side < layout.dials.size(); ++side) {
    BenchmarkGauge& gauge = runner_.Gauges()[side];
    if (gauge.IsSettled()) continue;
    // Read before Advance, since this very step may bring the scale to its target. A moving scale
    // changes the face and needs the whole dial redrawn; otherwise the needle's area is enough.
    const bool scale_moves = gauge.DisplayedScale() != gauge.TargetScale();
    gauge.Advance(seconds);
    canvas_.Invalidate(scale_moves ? layout.dials[side] : DialMovingBounds(layout.dials[side]));
  }
}

// Outside the disk benchmark folderButton is empty, so only Start can be hit.
std::optional<BenchmarkButton> BenchmarksPage::ButtonAt(POINT point) const {
  const BenchmarkLayout layout = CanvasLayout();
  if (Contains(layout.folderButton, point)) return BenchmarkButton::kChooseFolder;
  if (Contains(layout.startButton, point)) return BenchmarkButton::kStart;
  return std::nullopt;
}

MessageResult BenchmarksPage::HandleInput(const Message& message) {
  switch (message.id) {
    case WM_LBUTTONDOWN:
    // A quick second press arrives as a double click, not as WM_LBUTTONDOWN; without this case its
    // release would do nothing.
    case WM_LBUTTONDBLCLK:
      pressed_ = ButtonAt(message.Point());
      return 0;
    case WM_LBUTTONUP:
      // Acts only if the release is over the button that was pressed, so dragging off cancels. The
      // exchange clears pressed_ in either case.
      if (const auto pressed = std::exchange(pressed_, std::nullopt); pressed && pressed == ButtonAt(message.Point()))
        Press(*pressed);
      return 0;
    case WM_KEYDOWN:
      return HandleKey(message) ? MessageResult(0) : std::nullopt;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_UPDATEUISTATE:
      // Only the footer shows the focus ring. Breaking out returns nullopt, which leaves the
      // message unhandled for the caller.
      canvas_.Invalidate(CanvasLayout().footer);
      break;
  }
  return std::nullopt;
}

bool BenchmarksPage::HandleKey(const Message& message) {
  const WPARAM key = message.wParam;
  if (key == VK_SPACE || key == VK_RETURN) {
    // A key held down presses once; its repeats are swallowed, or they would start and cancel runs
    // in turn.
    if (!(HIWORD(message.lParam) & KF_REPEAT)) Press(focus_);
  } else if (Kind() == BenchmarkKind::kDisk && (key == VK_LEFT || key == VK_RIGHT)) {
    focus_ = key == VK_LEFT ? BenchmarkButton::kChooseFolder : BenchmarkButton::kStart;
    // Clears the hidden state of the focus cues, so the ring appears once an arrow key has moved
    // it.
    SendMessageW(canvas_.Window(), WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
    canvas_.Invalidate(CanvasLayout().footer);
  } else {
    return false;
  }
  return true;
}

// Start reaches the runner in every state, because the same button reads Cancel during a run. The
// folder can change only between runs.
void BenchmarksPage::Press(BenchmarkButton button) {
  if (button == BenchmarkButton::kStart) {
    runner_.StartBenchmark();
  } else if (runner_.Activity() == BenchmarkActivity::kIdle) {
    ChooseDiskBenchmarkFolder();
  }
}

void BenchmarksPage::ChooseDiskBenchmarkFolder() {
  const PickedPath picked = PickFolder(
      pages_.Window(),
      {.title = TranslateText(L"Choose a folder on the drive to benchmark"), .folder = DiskBenchmarkFolder()});
  // A dismissed dialog or an empty path keeps the former folder.
  if (!picked || picked.path.empty()) return;
  settings_.Change(
      [](AppSettings& settings, const std::string& folder) { settings.SetUiString(ui::kDiskBenchmarkFolder, folder); },
      WideToUtf8(picked.path));
  canvas_.Invalidate();
}

int BenchmarksPage::ItemHeight() const { return kItemHeight; }

void BenchmarksPage::PaintItem(const PaintContext& context, const RECT& rect, int index, bool selected) {
  DrawTextClipped(context.dc, kBenchmarkDescriptors[index].name, Inset(rect, context.Scale(kItemIndent), 0),
                  {selected ? context.fonts.bodyStrong : context.fonts.body, context.theme.TextColor()});
}

void BenchmarksPage::OnItemSelected(int index) { SelectNthItem(index); }

std::wstring BenchmarksPage::DiskBenchmarkFolder() const {
  // Looked up once, on the first call, and kept for the life of the process. An empty setting
  // stands for this default.
  static const std::wstring kProfile = GetUserProfileFolder();
  const std::wstring chosen = Utf8ToWide(settings_->GetUiString(ui::kDiskBenchmarkFolder));
  return chosen.empty() ? kProfile : chosen;
}

// Focus returns to Start because the folder button exists only for the disk benchmark. Resetting
// the meter keeps it from animating on from the last benchmark's level. A page already on show
// needs a new layout, since the history's presence depends on the kind.
void BenchmarksPage::OnBenchmarkSelected() {
  focus_ = BenchmarkButton::kStart;
  screen_cache_.progress = {};
  if (IsCurrent()) pages_.LayoutPage();
  pages_.SelectPage(PageIndex::kBenchmarks);
}

void BenchmarksPage::OnBenchmarkChanged(bool only_progress) {
  const bool motion = settings_->visualFrameRate != 0;
  // Done before the check for the current page, so the gauges are at their targets even when the
  // page is hidden.
  if (!motion) std::ranges::for_each(runner_.Gauges(), &BenchmarkGauge::SnapToTarget);
  if (!IsCurrent()) return;
  if (only_progress && motion) {
    const BenchmarkLayout layout = CanvasLayout();
    for (const RECT& dial : layout.dials) canvas_.Invalidate(DialMovingBounds(dial));
    canvas_.Invalidate(layout.footer);
  } else {
    canvas_.Invalidate();
  }
  // Comes after the snap, because IsAnimating depends on whether the gauges have settled.
  canvas_.UpdateAnimationTimer();
}

void BenchmarksPage::OnBenchmarkResult(BenchmarkKind kind, double left, double right) {
  // The run is recorded whichever page is on show; only the list waits for this one. The time is
  // in seconds since 1970, as the history's rows expect.
  history_.AppendBenchmarkRun(kind, left, right, std::time(nullptr));
  if (IsCurrent()) history_pane_.FillBenchmarkHistoryList(kind);
}

}  // namespace zorv::host
