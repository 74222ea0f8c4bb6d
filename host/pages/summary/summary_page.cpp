/*
 * Runs a page that draws live graphs, answers the mouse and keyboard, and lets the user pick a
 * moment or range of history. The model is built on first use and shared, while the screen and a
 * recording each keep a Surface with their own layout and process list. ForgetDerived drops the
 * model and layouts, and the next paint or query makes them anew. Input is turned into graph
 * moments and fed to view_, and ChangeView compares the selection before and after to decide what
 * to list and repaint. Keyboard focus is an index into the targets, which are computed afresh
 * whenever they are needed.
 */
#include "host/pages/summary/summary_page.h"

#include <algorithm>
#include <utility>

#include "host/pages/summary/summary_painter.h"
#include "host/render/focus_navigation.h"
#include "host/render/gpu_recording.h"
#include "host/render/menu.h"
#include "host/render/rect.h"
#include "host/render/translation.h"

namespace zorv::host {
namespace {

// Just outside the target, where it does not hide what the target shows.
RECT FocusRing(const RECT& target, int dpi) {
  const int margin = ScaleForDpi(2, dpi);
  // A negative inset makes the rectangle larger.
  return Inset(target, -margin, -margin);
}

}  // namespace

// Keeps references to everything passed in and registers handlers that capture `this`, so the page
// must stay alive and at the same address for as long as those objects may call it.
SummaryPage::SummaryPage(MessageRouter& messages, SettingsStore& settings, SnapshotFeed& snapshots, PageHost& pages,
                         PageCanvas& canvas, const Animator& animator, const LiveHistory& history, GraphClock& clock,
                         IDeviceNavigator& devices, IProcessNavigator& processes, IProcessIcons& icons)
    : messages_(messages),
      settings_(settings),
      snapshots_(snapshots),
      pages_(pages),
      canvas_(canvas),
      animator_(animator),
      history_(history),
      clock_(clock),
      devices_(devices),
      processes_(processes),
      icons_(icons) {
  pages.AddPage(PageIndex::kSummary, *this);
  clock.AddView([this] { return canvas_.IsShowing(*this); },
                [this](bool step) { step ? canvas_.RepaintNow(Plots()) : InvalidatePlots(); });
  messages.AddInputFilter([this](const MSG& message) { return FilterInput(message); });
  messages.OnTimer(IDT_SUMMARY_HOVER_FADE, [this] { FadeHint(); });

  // A recording shows the page while another is current, and so without Refresh.
  snapshots.OnSnapshot(SnapshotFeed::Stage::kDerive, [this] { ForgetDerived(); });
  settings.OnChange([this](const AppSettings&, const AppSettings&) { ForgetDerived(); });
  pages.OnRestyle([this] { ForgetDerived(); });
}

// The surface is cleared last, because closing the history and ending the hover still work with
// the layout. Closing also ends a press that is under way, and with it the mouse capture.
void SummaryPage::Leave() {
  focus_.reset();
  focused_process_.reset();
  CloseSummaryHistory();
  OnMouseLeave();
  click_begun_ = false;
  screen_.Clear();
}

void SummaryPage::Refresh() {
  ForgetDerived();
  // ForgetDerived leaves the list on screen alone, so this is what makes the next paint fetch the
  // processes again.
  screen_.processesListed = false;
  canvas_.Show(*this);
}

void SummaryPage::Paint(const PaintContext& context, const RECT& bounds) {
  if (!context.IsOnScreen()) {
    // A print gets a surface of its own for this one call, so its size and row count do not
    // displace what the screen has cached. It also returns before the focus ring and the hint,
    // which belong to the screen only.
    Surface print;
    return PaintSurface(print, context, bounds);
  }
  // Has to come before the rest: it fills screen_.layout, which is read below without a test, and
  // it may move the focus to another row.
  PaintSurface(screen_, context, bounds);
  if (has_focus_ && focus_) PaintFocusRing(context);
  if (!hint_.IsShown()) return;
  if (const std::optional<AttributionSort> graph = HitTestSummaryGraphs(*screen_.layout, hint_.Point())) {
    PaintSummaryHistoryHint(context, SummaryPalette(context.theme), screen_.layout->Plot(*graph), hint_.Point(),
                            hint_.Opacity(GetTickCount64()));
  }
}

void SummaryPage::PaintFrame(const PaintContext& context, const RECT& bounds) {
  // Keeps its surface from frame to frame, unlike a print, and so reuses its layout and list until
  // they are dropped.
  PaintSurface(recording_, context, bounds);
}

// The list on screen waits for Refresh: a row must not change under a click or a partial repaint.
void SummaryPage::ForgetDerived() {
  model_.reset();
  screen_.layout.reset();
  recording_.layout.reset();
  recording_.processesListed = false;
}

// The reference holds only until ForgetDerived runs, so a caller that sets off a refresh or leaves
// the page needs a copy.
const SummaryModel& SummaryPage::Model() {
  if (!model_) {
    model_ = BuildSummaryModel({snapshots_.DisplaySnapshot().get(), history_.Devices().Rows(), history_.Graphs(),
                                history_.ClockMeterLevel(), snapshots_.CpuScaleFactor()});
  }
  return *model_;
}

const SummaryLayoutRects& SummaryPage::LayoutFor(Surface& surface, const RECT& bounds, int dpi) {
  // Only the bounds and the DPI are compared. A change in the labels or their font goes unnoticed
  // here, which is why ForgetDerived resets the layouts as well as the model.
  if (surface.layout && surface.layout->bounds == bounds && surface.layout->dpi == dpi) return *surface.layout;
  const ProcessorSummary& processor = Model().processor;
  const HFONT font = CreateUiFonts(dpi).body;
  // The top label on each side stands for the widest, as it has the largest figure: 100% above 50%
  // and 0%.
  const AxisLabelWidths labels{MeasureText(font, processor.percentLabels.front()).cx,
                               MeasureText(font, processor.temperatureLabels.front()).cx};
  return surface.layout.emplace(ComputeSummaryLayout(bounds, dpi, labels));
}

// Fills the list from one of three sources: the present if nothing is marked, the averages over a
// marked range, or the rows recorded at a single marked moment. A mark without an entry time
// leaves the rows empty.
void SummaryPage::ListProcesses(TopProcessList& list, std::size_t capacity) const {
  const HistorySelection& selection = view_.Selection();
  const std::uint64_t now = GetTickCount64();
  if (!selection.mark) {
    const core::SharedSnapshot& snapshot = snapshots_.DisplaySnapshot();
    return list.Show({.time = snapshot ? std::optional(snapshot->steadyTimeNs) : std::nullopt, .capacity = capacity},
                     history_.TopProcesses(capacity), now);
  }

  const std::optional<std::int64_t> time = selection.mark->entryTime;
  TopListSubject subject{TopListMode::kHistoryPoint, selection.graph, time, capacity};
  AttributionRows rows;
  if (selection.IsRange()) {
    subject.mode = TopListMode::kHistoryRange;
    // Averaging is too slow to follow a drag.
    rows = view_.IsPressed() ? list.CurrentRows()
                             : history_.RangeAverages(*time, *selection.rangeEnd->entryTime, selection.graph, capacity);
  } else if (time) {
    rows = history_.RowsAt(*time, selection.graph, std::min(capacity, kAttributionTopCount));
  }
  list.Show(subject, std::move(rows), now);
}

HICON SummaryPage::IconOf(const ProcessAttributionRow& row) const {
  if (const core::ProcessSnapshot* process = snapshots_.FindProcessRow(row.key)) return icons_.ProcessIconFor(*process);
  // A process that is not in the current snapshot, such as one seen only in the history, is looked
  // up by key and name alone.
  return icons_.ProcessIconFor({.key = row.key, .name = row.name});
}

void SummaryPage::PaintSurface(Surface& surface, const PaintContext& context, const RECT& bounds) {
  const SummaryLayoutRects& layout = LayoutFor(surface, bounds, context.dpi);
  TopProcessList& list = surface.paint.processes;
  // The exchange stands first so that it runs each time and marks the list as fetched, whatever
  // the second test says. A new capacity, as after a resize, also calls for a new list.
  if (!std::exchange(surface.processesListed, true) || list.Capacity() != layout.ProcessRowCount()) {
    ListProcesses(list, layout.ProcessRowCount());
    // Must follow ListProcesses, since it looks for the process in the new rows. A recording must
    // not move the focus, which belongs to the screen.
    if (&surface == &screen_) FollowFocusedProcess();
  }
  PaintSummaryPage({.context = context,
                    .layout = layout,
                    .model = Model(),
                    .selection = view_.Selection(),
                    .graphs = history_.Graphs(),
                    .state = surface.paint,
                    .graphOptions = CurrentGraphOptions(settings_.Get(), history_, clock_),
                    .dashedLines = settings_->dashedSummaryGraphLines,
                    .fixedMemoryScale = fixed_memory_scale_,
                    .nowMs = GetTickCount64(),
                    .iconOf = [this](const ProcessAttributionRow& row) { return IconOf(row); },
                    .exitTickOf = [this](const core::ProcessKey& key) { return snapshots_.ExitTick(key); }});
}

std::vector<RECT> SummaryPage::Plots() {
  const SummaryLayoutRects& layout = CanvasLayout();
  std::vector<RECT> plots;
  for (const RECT& plot : {layout.processorPlot, layout.memoryPlot}) {
    if (!IsEmpty(plot)) plots.push_back(plot);
  }
  return plots;
}

void SummaryPage::InvalidatePlots() {
  for (const RECT& plot : Plots()) canvas_.Invalidate(plot);
}

// An empty result means that the message was not dealt with here.
MessageResult SummaryPage::HandleInput(const Message& message) {
  switch (message.id) {
    case WM_SETCURSOR:
      // The low word says which part of the window the pointer is over; the frame and other parts
      // outside the client area keep their own cursors.
      if (LOWORD(message.lParam) != HTCLIENT || !SetGraphCursor()) return std::nullopt;
      return TRUE;
    case WM_MOUSEMOVE:
      OnMouseMove(message.Point());
      return 0;
    case WM_MOUSELEAVE:
      OnMouseLeave();
      return 0;
    case WM_LBUTTONDOWN:
    // In a window that receives double clicks, the second press of a quick pair comes as this
    // message instead of WM_LBUTTONDOWN, and would otherwise be lost.
    case WM_LBUTTONDBLCLK:
      // A press with the mouse takes the ring away. PressKey calls OnButtonDown directly, so a
      // press from the keyboard keeps it.
      MoveFocusTo(std::nullopt);
      OnButtonDown(message.Point());
      return 0;
    case WM_LBUTTONUP:
      OnButtonUp(message.Point());
      return 0;
    case WM_CAPTURECHANGED:
      // Arrives when something else takes the capture during a drag, and also after ChangeView's
      // own ReleaseCapture, by which time the press has already ended.
      ChangeView([this] { view_.CancelPress(); });
      return 0;
    case WM_CONTEXTMENU:
      // Windows sends -1 for both coordinates if the menu was asked for with the keyboard.
      // Otherwise the point is in screen coordinates.
      if (const POINT point = message.Point(); point.x == -1 && point.y == -1) {
        ShowKeyboardMenu();
      } else {
        ShowScaleMenu(point);
      }
      return 0;
    case WM_KEYDOWN:
      return PressKey(message.wParam) ? MessageResult(0) : std::nullopt;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      has_focus_ = message.id == WM_SETFOCUS;
      // The first target gets the ring only if Tab brought the focus here; a click or a switch of
      // windows shows none.
      if (has_focus_ && !focus_ && GetKeyState(VK_TAB) < 0) MoveFocusTo(0);
      InvalidateFocusRing();
      return 0;
    default:
      return std::nullopt;
  }
}

std::optional<GraphMoment> SummaryPage::SummaryHistoryTimeAt(POINT point) {
  const SummaryLayoutRects& layout = CanvasLayout();
  const std::optional<AttributionSort> graph = HitTestSummaryGraphs(layout, point);
  if (!graph) return std::nullopt;
  const RECT& plot = layout.Plot(*graph);
  // Uses the same options as PaintSurface, so the moment found is taken from the axis that the
  // graph is drawn with.
  const GraphTimeAxis axis = CurrentGraphOptions(settings_.Get(), history_, clock_).axis;
  const std::int64_t time = HistoryTimeAtGraphX(point.x - plot.left, Width(plot), axis);
  return time == 0 ? std::nullopt : std::optional(GraphMoment{time, *graph});
}

// Runs a change to view_ and does what follows from it. If neither the selection nor the press
// differs afterwards, it costs no repaint, which matters because each mouse move passes through
// here. Otherwise both surfaces list their processes anew, as the list shows the selected time.
void SummaryPage::ChangeView(const std::function<void()>& change) {
  const HistorySelection before = view_.Selection();
  const bool was_pressed = view_.IsPressed();
  change();
  if (view_.Selection() == before && view_.IsPressed() == was_pressed) return;

  screen_.processesListed = recording_.processesListed = false;
  const SummaryLayoutRects& layout = CanvasLayout();
  canvas_.Invalidate(Union(layout.centreTile, layout.processPanel));
  canvas_.Invalidate(layout.memoryPlot);
  // Only a press that this change ended gives up the capture, and only if this window still holds
  // it.
  if (was_pressed && !view_.IsPressed() && GetCapture() == canvas_.Window()) ReleaseCapture();
}

void SummaryPage::CloseSummaryHistory() {
  ChangeView([this] { view_.Close(); });
}

void SummaryPage::OnMouseMove(POINT point) {
  if (!tracking_mouse_) {
    TRACKMOUSEEVENT request{.cbSize = sizeof request, .dwFlags = TME_LEAVE, .hwndTrack = canvas_.Window()};
    // Windows ends this tracking once it has sent WM_MOUSELEAVE, so OnMouseLeave clears the flag
    // and the next move asks again. If the request fails, the flag stays false and the next move
    // retries.
    tracking_mouse_ = TrackMouseEvent(&request) != FALSE;
  }
  const std::optional<GraphMoment> moment = SummaryHistoryTimeAt(point);
  ChangeView([&] { view_.MovePointer(moment, point.x); });

  if (!moment) {
    DismissHint();
    return hint_.Leave();
  }
  // The first tick comes after the hold time; from then on FadeHint sets the timer's period
  // itself.
  if (hint_.Hover(point, GetTickCount64())) messages_.StartTimer(IDT_SUMMARY_HOVER_FADE, HistoryHint::kHoldMs);
  // An open history or a press leaves no place for the hint, so this also undoes a hint and timer
  // begun on the line above.
  if (view_.Selection().open || view_.IsPressed()) DismissHint();
  if (hint_.IsShown()) InvalidatePlots();
}

void SummaryPage::OnMouseLeave() {
  tracking_mouse_ = false;
  DismissHint();
  hint_.Leave();
  ChangeView([this] { view_.MovePointer(std::nullopt, 0); });
}

void SummaryPage::OnButtonDown(POINT point) {
  const std::optional<GraphMoment> moment = SummaryHistoryTimeAt(point);
  // Has to be noted before the history closes. A press outside the graphs while the history is
  // open only closes it, and must not also count as a click on what lies beneath.
  click_begun_ = !moment && !view_.Selection().open;
  if (!moment) return CloseSummaryHistory();
  DismissHint();
  // With the capture, moves and the release still arrive here when the drag goes outside the
  // window.
  SetCapture(canvas_.Window());
  // Goes to view_ without ChangeView, so the press by itself asks for no new list.
  view_.Press(*moment, point.x);
}

void SummaryPage::OnButtonUp(POINT point) {
  const std::optional<GraphMoment> moment = SummaryHistoryTimeAt(point);
  ChangeView([&] { view_.Release(moment, point.x); });
  // The exchange clears the flag on each release, whatever the outcome. A click needs both its
  // press and its release off the graphs, so a drag that began on a graph and ends on a tile opens
  // nothing.
  if (std::exchange(click_begun_, false) && !moment) HandleSummaryClick(point);
}

bool SummaryPage::SetGraphCursor() {
  // WM_SETCURSOR carries no position, so it is asked for and converted to client coordinates.
  POINT point{};
  if (!GetCursorPos(&point) || !ScreenToClient(canvas_.Window(), &point) || !SummaryHistoryTimeAt(point)) return false;
  SetCursor(LoadCursorW(nullptr, IDC_SIZEWE));
  return true;
}

void SummaryPage::ShowScaleMenu(POINT screen_point) {
  constexpr int kFixedScaleItem = 1;
  RECT plot = CanvasLayout().memoryPlot;
  // The layout is in client coordinates and the point in screen coordinates, so the plot is moved
  // to the screen's before they are compared. Anywhere but on the memory plot no menu opens.
  MapWindowRect(canvas_.Window(), nullptr, &plot);
  if (!Contains(plot, screen_point)) return;

  DismissHint();
  PopupMenu menu;
  menu.Add(kFixedScaleItem, N_(L"Fixed full-capacity scale"), {.checked = fixed_memory_scale_});
  if (menu.Track(canvas_.Window(), screen_point) == kFixedScaleItem) fixed_memory_scale_ = !fixed_memory_scale_;
  pages_.RefreshIfCurrent(*this);
}

// The menu that a right-click on the focused target would open; without one, the memory graph's.
void SummaryPage::ShowKeyboardMenu() {
  const std::vector<SummaryFocusTarget> targets = FocusTargets();
  POINT point = Center(focus_ && *focus_ < targets.size() ? targets[*focus_].rect : CanvasLayout().memoryPlot);
  ClientToScreen(canvas_.Window(), &point);
  ShowScaleMenu(point);
}

// While the history view is open it answers to these wherever the focus is.
bool SummaryPage::FilterInput(const MSG& message) {
  if (!view_.Selection().open) return false;
  // A press in another window closes the history but is passed on, so it still does its work
  // there. Presses on the canvas are left to OnButtonDown.
  if (message.message == WM_LBUTTONDOWN && message.hwnd != canvas_.Window()) CloseSummaryHistory();
  if (message.message != WM_KEYDOWN) return false;
  if (message.wParam == VK_ESCAPE) {
    CloseSummaryHistory();
    return true;
  }

  // The arrows are taken only for a pinned selection, from within the main window, and not while
  // an edit control needs them to move its caret.
  const bool is_step = (message.wParam == VK_LEFT || message.wParam == VK_RIGHT) && view_.Selection().pinned &&
                       GetAncestor(message.hwnd, GA_ROOT) == messages_.Window() && !FocusIsEditControl();
  if (is_step) ChangeView([&] { view_.Step(message.wParam == VK_LEFT ? -1 : 1, GetKeyState(VK_SHIFT) < 0); });
  return is_step;
}

// Each way out leaves the page, which drops what it knew; hence the copies.
void SummaryPage::HandleSummaryClick(POINT point) {
  const SummaryLayoutRects layout = CanvasLayout();
  if (Contains(layout.processPanel, point)) {
    const AttributionRows& rows = ListedProcesses().Rows();
    const std::optional<std::size_t> row = ProcessRowAt(layout, point);
    // The header, the empty space and a row without a process all lead to the whole list.
    if (!row || *row >= rows.size()) return pages_.SelectPage(PageIndex::kProcesses);
    // The key is copied before the call, since `rows` refers to the list that is dropped as the
    // page is left.
    return processes_.RevealProcessRow(core::ProcessKey(rows[*row].key));
  }
  if (const std::optional<core::DeviceKind> kind = DeviceKindAt(layout, point)) {
    // Returns even if there is no such device, so the click does nothing then.
    if (history_.Devices().FirstOfKind(*kind)) devices_.OpenDeviceOfKind(*kind);
    return;
  }
  const std::vector<DeviceTile> tiles = Model().tiles;
  for (std::size_t i = 0; i < tiles.size(); ++i) {
    // The number of tiles must be the one they were laid out with, because it sets the width of
    // each.
    if (Contains(layout.DeviceTile(i, tiles.size()), point)) return devices_.OpenDevice(tiles[i].device);
  }
}

void SummaryPage::FadeHint() {
  constexpr UINT kPeriodWithoutMotionMs = 1000;
  // Each tick either ends the hint here or sets the timer again below, so the timer does not
  // outlive the hint.
  if (hint_.Opacity(GetTickCount64()) <= 0) return DismissHint();
  const UINT period = animator_.FramePeriod();
  // A frame period of zero would give no usable timer. A slow tick takes its place, so that the
  // hint still goes away, within about a second of its end.
  messages_.StartTimer(IDT_SUMMARY_HOVER_FADE, period != 0 ? period : kPeriodWithoutMotionMs);
  if (animator_.IsReadyForFrame()) InvalidatePlots();
}

void SummaryPage::DismissHint() {
  if (!hint_.IsShown()) return;
  hint_.Dismiss();
  messages_.StopTimer(IDT_SUMMARY_HOVER_FADE);
  InvalidatePlots();
}

std::vector<SummaryFocusTarget> SummaryPage::FocusTargets() {
  return SummaryFocusTargets(CanvasLayout(), ListedProcesses().Rows().size(), Model().tiles.size());
}

// The arrows move the focus ring, and Enter or Space clicks what it surrounds. Left and Right step the history
// instead while it is pinned, which FilterInput sees first.
bool SummaryPage::PressKey(WPARAM key) {
  const std::vector<SummaryFocusTarget> targets = FocusTargets();
  const bool is_on_target = focus_ && *focus_ < targets.size();
  if (const std::optional<ArrowKey> arrow = ArrowKeyOf(key)) {
    if (!is_on_target) {
      // With no ring shown, or one whose target has gone, the first arrow brings it to the first
      // target instead of moving it.
      MoveFocusTo(targets.empty() ? std::nullopt : std::optional<std::size_t>(0));
      return true;
    }
    std::vector<RECT> rects(targets.size());
    std::ranges::transform(targets, rects.begin(), &SummaryFocusTarget::rect);
    // Where nothing lies in that direction the ring stays, but the key still counts as used.
    if (const std::optional<std::size_t> next = NeighbourTowards(rects, *focus_, *arrow)) MoveFocusTo(next);
    return true;
  }
  if ((key != VK_RETURN && key != VK_SPACE) || !is_on_target) return false;
  const POINT click = targets[*focus_].click;
  // Press and release at the same point run through the mouse's own code, so a key does what a
  // click there does, including opening the history on a graph.
  OnButtonDown(click);
  OnButtonUp(click);
  return true;
}

void SummaryPage::MoveFocusTo(std::optional<std::size_t> target) {
  if (target == focus_) return;
  // Called before and after the change, as the old ring must be erased and the new one drawn.
  InvalidateFocusRing();
  focus_ = target;
  focused_process_.reset();
  const std::vector<SummaryFocusTarget> targets = FocusTargets();
  if (focus_ && *focus_ < targets.size()) {
    if (const std::optional<std::size_t> row = targets[*focus_].processRow)
      focused_process_ = ListedProcesses().Rows()[*row].key;
  }
  InvalidateFocusRing();
}

// Runs as the panel lists anew, within a paint of the whole panel, which the ring follows.
void SummaryPage::FollowFocusedProcess() {
  if (!focused_process_) return;
  const std::vector<SummaryFocusTarget> targets = FocusTargets();
  focus_ = FocusOfProcess(targets, ListedProcesses().Rows(), *focused_process_);
  // Once the focus has fallen back to the header, or to nothing, the process is forgotten, so the
  // ring does not jump back should it appear in the list again.
  if (!focus_ || !targets[*focus_].processRow) focused_process_.reset();
}

void SummaryPage::InvalidateFocusRing() {
  if (!focus_) return;
  const std::vector<SummaryFocusTarget> targets = FocusTargets();
  // The number of targets can shrink with the layout, the tiles or the list, so a focus beyond the
  // end is ignored rather than taken as an error.
  if (*focus_ < targets.size()) canvas_.Invalidate(FocusRing(targets[*focus_].rect, canvas_.Dpi()));
}

// Needs focus_ to be set, which Paint tests before it calls.
void SummaryPage::PaintFocusRing(const PaintContext& context) {
  const std::vector<SummaryFocusTarget> targets = FocusTargets();
  if (*focus_ >= targets.size()) return;
  const RECT ring = FocusRing(targets[*focus_].rect, context.dpi);
  NoteGdiDrawing(context.dc, ring);
  // DrawFocusRect inverts what is there, so a second call on the same pixels would erase the ring.
  // It therefore relies on PaintSurface having just painted the page beneath.
  DrawFocusRect(context.dc, &ring);
}

}  // namespace zorv::host
