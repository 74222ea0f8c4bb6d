/*
 * Joins the scan session, the stored settings, the chosen target and the balls view into one page.
 * Commands, input and scan callbacks change one of these; the model is then rebuilt from them, the
 * layout is computed from the model, and painting reads both. Hit tests and keyboard moves use the
 * same layout, and its indices also address the model's controls and largest items, so the two
 * must be renewed together. Keyboard presses in the view are turned into clicks at a point and
 * take the mouse's path. Frames from the canvas move the balls until they settle.
 */
#include "host/diskspace/disk_space_page.h"

#include <algorithm>

#include "host/diskspace/block_grid.h"
#include "host/diskspace/page_prompts.h"
#include "host/diskspace/windows_directories.h"
#include "host/render/dpi.h"
#include "host/render/rect.h"
#include "host/render/text.h"
#include "host/shell/command_ids.h"

namespace zorv::host {
namespace {

constexpr double kSettlingSeconds = 2.5;
constexpr double kZoomPerNotch = 10;

std::optional<std::size_t> IndexOfRectAt(const std::vector<RECT>& rects, POINT point) {
  const auto hit = std::ranges::find_if(rects, [point](const RECT& rect) { return Contains(rect, point); });
  return hit == rects.end() ? std::nullopt : std::optional<std::size_t>(hit - rects.begin());
}

// Wheel and context menu messages carry screen coordinates, while the mouse button messages carry
// client ones.
POINT FromScreen(HWND window, POINT point) {
  ScreenToClient(window, &point);
  return point;
}

}  // namespace

// The session's callback uses nearly everything else here, so scan_ is declared as the last
// member: it is built after the others and destroyed before them. The handlers hold this pointer,
// so the page must stay at its address while they can be called.
DiskSpacePage::DiskSpacePage(MessageRouter& messages, BackgroundPoll& poll, SettingsStore& settings, PageHost& pages,
                             MenuBar& menus, PageCanvas& canvas, DiskScanner scanner)
    : main_window_(messages.Window()),
      settings_(settings),
      pages_(pages),
      canvas_(canvas),
      scan_(messages, poll, std::move(scanner),
            [this](bool new_record) { new_record ? RebuildDiskSpaceView() : UpdateModel(); }) {
  pages.AddPage(PageIndex::kDiskSpace, *this);
  menus.Add(MenuSlot::kDiskSpace, [this](MenuBuilder& menu) { FillDiskSpaceMenu(menu); });
  messages.OnCommand(IDM_DISK_SCAN_START, [this] { StartDiskSpaceScan(); });
  messages.OnCommand(IDM_DISK_SCAN_PAUSE, [this] { scan_.TogglePause(); });
  messages.OnCommand(IDM_DISK_SCAN_STOP, [this] { ConfirmStopDiskSpaceScan(); });
  messages.OnCommand(IDM_DISK_BALLS_VIEW, [this] { StoreChoice(ui::kDiskSpaceVisual, {DiskSpaceVisual::kBalls}); });
  messages.OnCommand(IDM_DISK_BLOCK_VIEW, [this] { StoreChoice(ui::kDiskSpaceVisual, {DiskSpaceVisual::kBlock}); });
}

void DiskSpacePage::FillDiskSpaceMenu(MenuBuilder& menu) const {
  const DiskScanStatus& scan = scan_.Status();
  menu.Add(IDM_DISK_SCAN_START, N_(L"&Start"), {.enabled = !scan.scanning});
  menu.Add(IDM_DISK_SCAN_PAUSE, scan.paused ? N_(L"&Resume") : N_(L"&Pause"), {.enabled = scan.scanning});
  menu.Add(IDM_DISK_SCAN_STOP, N_(L"S&top"), {.enabled = scan.scanning});
  menu.AddSeparator();
  menu.Add(IDM_DISK_BALLS_VIEW, N_(L"&Balls View"), {.checked = Visual() == DiskSpaceVisual::kBalls});
  menu.Add(IDM_DISK_BLOCK_VIEW, N_(L"Bloc&k View"), {.checked = Visual() == DiskSpaceVisual::kBlock});
}

void DiskSpacePage::Refresh() {
  // The targets and the capacity come first, because the model built at the end is made from them.
  RefreshDiskSpaceTargets();
  canvas_.Show(*this);
  RebuildDiskSpaceView();
}

bool DiskSpacePage::Reload() {
  Refresh();
  return false;
}

void DiskSpacePage::RefreshDiskSpaceTargets() {
  // A copy, since the refresh may replace the selected target. If it settles on another one, the
  // old figures are dropped.
  const std::wstring before = targets_.Selected().id;
  const std::string* const stored = settings_->FindUiString(ui::kDiskSpaceTarget);
  targets_.Refresh(ListLocalDrives(), stored ? std::optional(Utf8ToWide(*stored)) : std::nullopt);
  capacity_ = MeasureDiskSpaceTargetCapacity(targets_.Selected().roots);
  if (targets_.Selected().id != before) ForgetOtherTargetsScan();
}

// A drive is remembered for the next run; a folder is not.
void DiskSpacePage::SelectDiskSpaceTarget(DiskSpaceTarget target) {
  settings_.Change(
      [](AppSettings& settings, const std::wstring& id) {
        if (IsDriveOrAllDisksTarget(id)) {
          settings.SetUiString(ui::kDiskSpaceTarget, WideToUtf8(id));
        } else {
          settings.RemoveUiString(ui::kDiskSpaceTarget);
        }
      },
      target.id);
  capacity_ = MeasureDiskSpaceTargetCapacity(target.roots);
  // Compared before the move below empties target. Choosing the same target again keeps its
  // figures.
  const bool other = target.id != targets_.Selected().id;
  targets_.Select(std::move(target));
  if (other) ForgetOtherTargetsScan();
  UpdateModel();
}

// A finished or stopped scan's figures are not this target's; until it is scanned, the page says so. A running scan
// goes on, and the new target is measured by the next one.
void DiskSpacePage::ForgetOtherTargetsScan() {
  if (scan_.Status().scanning) return;
  ClearSelection();
  balls_.SetItems({});
  scan_.Forget();
}

void DiskSpacePage::StartDiskSpaceScan() {
  if (scan_.Status().scanning) return;
  // The menu can start a scan before the page was ever shown.
  if (targets_.Drives().empty()) RefreshDiskSpaceTargets();
  // The estimate for the scan is derived from the capacity, so that is measured anew right before
  // the start.
  capacity_ = MeasureDiskSpaceTargetCapacity(targets_.Selected().roots);
  ClearSelection();
  scan_.Start(targets_.Selected().roots, ExpectedScanBytes(targets_.Selected().roots, capacity_));
}

void DiskSpacePage::ConfirmStopDiskSpaceScan() {
  if (!scan_.Status().scanning) return;
  if (!settings_->diskSpaceSuppressStopConfirm) {
    const DiskScanStatus& scan = scan_.Status();
    const StopScanAnswer answer = AskToStopDiskSpaceScan(
        main_window_, targets_.Selected().label, scan.withoutEstimate ? std::nullopt : std::optional(scan.Progress()),
        scan.record ? scan.record->totalBytes : 0);
    // Stored before the answer is looked at, so the wish not to be asked again counts even when
    // the scan is to go on.
    if (answer.neverAskAgain) {
      settings_.Change([](AppSettings& settings) { settings.diskSpaceSuppressStopConfirm = true; });
    }
    if (!answer.stop) return;
  }
  scan_.Stop();
}

void DiskSpacePage::RunDiskSpaceScanInline(const std::wstring& folder) {
  if (targets_.Drives().empty()) RefreshDiskSpaceTargets();
  // Selecting the folder first makes the capacity and the label those of the folder that is then
  // measured.
  SelectDiskSpaceTarget(targets_.TargetOfFolder(FullPathOf(folder)));
  ClearSelection();
  scan_.RunInline(folder);
}

template <typename Choice>
void DiskSpacePage::StoreChoice(const UiChoice<Choice>& setting, std::optional<Choice> choice) {
  // No choice means that nothing is changed, not even the selection.
  if (!choice) return;
  // Written before the rebuild at the end, since Grouping() and Visual() read the settings. The
  // selection describes a ball or block of the old view, so it goes too.
  settings_.Change(
      [](AppSettings& settings, const UiChoice<Choice>& which, Choice value) { settings.Write(which, value); }, setting,
      *choice);
  ClearSelection();
  if (focus_ && focus_->area == DiskSpaceFocusArea::kView) focus_->index = 0;  // it shows other things now
  RebuildDiskSpaceView();
}

void DiskSpacePage::RebuildDiskSpaceView() {
  // Also while the page is hidden, so that its balls are where they would have been.
  if (const auto& record = scan_.Status().record) balls_.SetItems(BuildDiskSpaceItems(*record, Grouping()));
  if (pages_.Current() != this) return;
  UpdateModel();
  KeepBallsMoving();
}

void DiskSpacePage::UpdateModel() {
  // A hidden page keeps its old model; Refresh builds a new one when the page is shown. The layout
  // depends on the model, so it comes after it.
  if (pages_.Current() != this) return;
  model_ = BuildDiskSpaceModel(scan_.Status(), targets_.Selected(), capacity_, Grouping(), Visual());
  UpdateLayout();
  canvas_.Invalidate();
  canvas_.UpdateAnimationTimer();  // a scan keeps the balls moving
}

void DiskSpacePage::UpdateLayout() {
  layout_ = LayOutDiskSpacePage(model_, canvas_.Bounds(), canvas_.Dpi());
  // The balls live in coordinates that start at the view's top left corner, so they need its size
  // but not its place.
  balls_.SetBounds(Width(layout_.view), Height(layout_.view));
  if (!focus_) return;
  // The view's targets move and change; each key looks them up again.
  if (focus_->area == DiskSpaceFocusArea::kLargest && layout_.largest.empty()) focus_ = DiskSpaceFocus{};
  // The lists may have become shorter, and a focus past the end goes to the last entry: index 9
  // among 4 entries becomes 3. RunControl and ShowFocusedItemMenu index without a check and rely
  // on this.
  if (focus_->area == DiskSpaceFocusArea::kControls)
    focus_->index = std::min(focus_->index, layout_.controls.size() - 1);
  if (focus_->area == DiskSpaceFocusArea::kLargest) focus_->index = std::min(focus_->index, layout_.largest.size() - 1);
}

void DiskSpacePage::KeepBallsMoving() {
  motion_left_ = kSettlingSeconds;
  if (settings_->visualFrameRate != 0) return canvas_.UpdateAnimationTimer();
  // With motion turned off there are no frames to get there in. A scan keeps balls that never rest moving, so only the
  // settling time bounds this.
  while (motion_left_ > 0 && BallsMove()) Advance(DiskSpaceBallsView::kLongestAdvance);
}

void DiskSpacePage::ClearSelection() {
  // The page holds the selected item's text, the balls view which ball it is; clearing one alone
  // would leave them in disagreement.
  selection_.reset();
  balls_.ClearSelection();
}

// After a change the balls settle for a little while; while a scan runs, paused or not, for as long as they move. Once
// they rest, further frames would show the same picture.
bool DiskSpacePage::BallsMove() const {
  return ShowsBalls() && (motion_left_ > 0 || scan_.Status().scanning) && !balls_.IsAtRest();
}

// The progress meter glides to each new value, and the page may have no other reason to paint until it is there.
bool DiskSpacePage::IsAnimating() const { return BallsMove() || progress_meter_.IsAnimating(); }

void DiskSpacePage::Advance(double seconds) {
  // Comes before the return below, because the meter may still glide when the balls are at rest or
  // not shown.
  if (progress_meter_.IsAnimating()) canvas_.Invalidate(layout_.footer);
  if (!BallsMove()) return;
  // After a long gap between frames, no more than one longest step is taken off, so the balls keep
  // the rest of their settling time. This also makes the loop in KeepBallsMoving end: each pass
  // uses up one such step.
  motion_left_ -= std::min(seconds, DiskSpaceBallsView::kLongestAdvance);
  balls_.Animate(seconds);
  canvas_.Invalidate(layout_.view);
}

void DiskSpacePage::Paint(const PaintContext& context, const RECT& /*bounds*/) {
  // Without the keyboard focus no ring is painted, but focus_ is kept for when it returns.
  const std::optional<DiskSpaceFocus> focus = GetFocus() == canvas_.Window() ? focus_ : std::nullopt;
  std::vector<RECT> view_ring;
  if (focus && focus->area == DiskSpaceFocusArea::kView) {
    // Looked up for each painting, as the balls move. The index may lie past the end when there
    // are fewer targets now; then there is no ring.
    if (std::vector<ViewTarget> targets = ViewTargets(); focus->index < targets.size()) {
      view_ring = std::move(targets[focus->index].ring);
    }
  }
  PaintDiskSpacePage(context, {model_, layout_, balls_, selection_, progress_meter_, focus, view_ring});
}

MessageResult DiskSpacePage::HandleInput(const Message& message) {
  switch (message.id) {
    case WM_SIZE:
      UpdateLayout();
      KeepBallsMoving();
      return 0;
    case WM_LBUTTONDOWN:
      // The mouse ends keyboard navigation. The ring may have been anywhere on the page, so all of
      // it is repainted.
      if (std::exchange(focus_, std::nullopt)) canvas_.Invalidate();
      Press(message.Point());
      return 0;
    case WM_MOUSEMOVE:
      if ((message.wParam & MK_LBUTTON) != 0 && GetCapture() == message.window) Drag(message.Point());
      return 0;
    case WM_LBUTTONUP:
      // The end of a drag is no click on whatever lies under it.
      if (GetCapture() == message.window) {
        // Releasing the capture sends WM_CAPTURECHANGED, and the ball is let go there. A capture
        // lost in another way thus ends the drag as well.
        ReleaseCapture();
      } else {
        OnDiskSpacePageClick(message.Point());
      }
      return 0;
    case WM_CAPTURECHANGED:
      balls_.Release();
      KeepBallsMoving();
      return 0;
    case WM_LBUTTONDBLCLK:
      // The second press of a double click arrives as this message instead of WM_LBUTTONDOWN, so
      // the selected item is the one that the first press left.
      if (const DiskSpaceViewItem* item = balls_.SelectedItem();
          item && !item->path.empty() && ShowsBalls() && Contains(layout_.view, message.Point())) {
        RevealDiskSpaceItem(main_window_, item->path);
      }
      return 0;
    case WM_MOUSEWHEEL:
      TurnWheel(FromScreen(message.window, message.Point()), GET_WHEEL_DELTA_WPARAM(message.wParam));
      return 0;
    case WM_CONTEXTMENU:
      // Both coordinates are -1 when the menu was asked for with the keyboard; the focused row
      // then gives the place.
      if (const POINT point = message.Point(); point.x != -1 || point.y != -1) {
        ShowItemMenuAt(point);
      } else {
        ShowFocusedItemMenu();
      }
      return 0;
    case WM_KEYDOWN:
      return PressKey(message.wParam) ? MessageResult(0) : std::nullopt;
    case WM_SETFOCUS:
      // Tab is still down when it brought the focus here, and GetKeyState is negative for a key
      // that is down. A focus gained by a click shows no ring.
      if (!focus_ && GetKeyState(VK_TAB) < 0) focus_ = DiskSpaceFocus{};
      [[fallthrough]];
    case WM_KILLFOCUS:
      canvas_.Invalidate();
      return 0;
    default:
      return std::nullopt;
  }
}

BallVector DiskSpacePage::InView(POINT point) const {
  // With the view's corner at (40, 100), the point (65, 130) becomes (25, 30).
  return {static_cast<double>(point.x - layout_.view.left), static_cast<double>(point.y - layout_.view.top)};
}

void DiskSpacePage::Press(POINT point) {
  if (!ShowsBalls() || !Contains(layout_.view, point)) return;
  // With the capture, the drag goes on outside the window. It is taken even if no ball lies under
  // the point, so the button's release is not treated as a click.
  SetCapture(canvas_.Window());
  balls_.GrabAt(InView(point));
  selection_.reset();
  if (const DiskSpaceViewItem* item = balls_.SelectedItem()) {
    selection_ = {item->label, item->detail.empty() ? item->path : item->detail, item->size, point};
  }
  canvas_.Invalidate(layout_.view);  // the selection changes, whether or not a ball moves
  KeepBallsMoving();
}

void DiskSpacePage::Drag(POINT point) {
  // The press hit no ball, so there is nothing to drag.
  if (!selection_) return;
  selection_->point = point;
  balls_.DragTo(InView(point));
  canvas_.Invalidate(layout_.view);
  KeepBallsMoving();
}

void DiskSpacePage::OnDiskSpacePageClick(POINT point) {
  // The controls work in both views, so they are tried first. Past them, only blocks react to a
  // click; balls are selected by Press.
  if (const auto control = IndexOfRectAt(layout_.controls, point)) return RunControl(*control);
  if (model_.visual != DiskSpaceVisual::kBlock || !Contains(layout_.view, point)) return;
  // A click on a cell that is not filled yet thus clears the selection.
  selection_.reset();
  if (const DiskSpaceBlock* block = BlockAtPoint(model_.blocks, model_.blocksFilled, layout_.view, point)) {
    selection_ = {block->label, block->detail, block->size, point};
  }
  canvas_.Invalidate(layout_.view);
}

void DiskSpacePage::TurnWheel(POINT point, int delta) {
  if (!ShowsBalls() || !Contains(layout_.view, point)) return;
  // The multiplication by a double comes first, so parts of a notch count: a delta of 60 gives 10
  // * 60 / 120 = 5, where 60 / 120 in integers would be 0.
  balls_.Zoom(kZoomPerNotch * delta / WHEEL_DELTA, InView(point));
  KeepBallsMoving();
}

void DiskSpacePage::ShowItemMenuAt(POINT screen_point) {
  const auto row = IndexOfRectAt(layout_.largest, FromScreen(canvas_.Window(), screen_point));
  if (row && !model_.largest[*row].path.empty()) {
    ShowDiskSpaceItemMenu(main_window_, screen_point, model_.largest[*row].path);
  }
}

void DiskSpacePage::ShowFocusedItemMenu() {
  if (!focus_ || focus_->area != DiskSpaceFocusArea::kLargest) return;
  // Goes the mouse's way: the row's centre is turned into a screen point, which ShowItemMenuAt
  // turns back to find the row.
  POINT point = Center(layout_.largest[focus_->index]);
  ClientToScreen(canvas_.Window(), &point);
  ShowItemMenuAt(point);
}

// Left and Right move along the header, Up and Down through the largest items, and Space or Enter presses. Down from
// the header leads into the view, where the arrows go from ball to ball or block to block, and out at its edges.
bool DiskSpacePage::PressKey(WPARAM key) {
  using enum DiskSpaceFocusArea;
  const std::optional<ArrowKey> arrow = ArrowKeyOf(key);
  // The order of these cases matters. A focus in the view takes all the arrows, and Down from the
  // header is tried before the general Down, which would move to the largest items instead.
  if (arrow && focus_ && focus_->area == kView) {
    MoveFocusInView(*arrow);
  } else if (arrow == ArrowKey::kDown && focus_ && focus_->area == kControls && !ViewTargets().empty()) {
    focus_ = {kView, EntryBelow(layout_.controls[focus_->index])};
    canvas_.Invalidate();
  } else if (arrow == ArrowKey::kLeft || arrow == ArrowKey::kRight) {
    MoveFocus(kControls, arrow == ArrowKey::kRight);
  } else if (arrow) {
    MoveFocus(kLargest, arrow == ArrowKey::kDown);
  } else if (!focus_ || (key != VK_SPACE && key != VK_RETURN)) {
    return false;
  } else if (focus_->area == kLargest) {
    ShowFocusedItemMenu();
  } else if (focus_->area == kControls) {
    RunControl(focus_->index);
  } else if (const std::vector<ViewTarget> targets = ViewTargets(); focus_->index < targets.size()) {
    ClickViewTarget(targets[focus_->index].click);
  }
  return true;
}

void DiskSpacePage::MoveFocus(DiskSpaceFocusArea area, bool forward) {
  const std::size_t count = (area == DiskSpaceFocusArea::kLargest ? layout_.largest : layout_.controls).size();
  if (count == 0) return;
  if (focus_ && focus_->area == area) {
    // Adding count - 1 steps back without going below zero: among 5 entries, 0 goes to (0 + 4) % 5
    // = 4, and 4 goes forward to 0.
    focus_->index = (focus_->index + (forward ? 1 : count - 1)) % count;
  } else {
    focus_ = {area, forward ? 0 : count - 1};
  }
  canvas_.Invalidate();
}

// Balls lie anywhere, so the arrows go where they point; blocks follow each other, as their cells do.
void DiskSpacePage::MoveFocusInView(ArrowKey arrow) {
  const std::vector<ViewTarget> targets = ViewTargets();
  std::optional<std::size_t> next;
  // The focused ball may have gone since the last key; then the focus starts again at the first
  // target.
  if (focus_->index >= targets.size()) {
    next = targets.empty() ? std::nullopt : std::optional<std::size_t>(0);
  } else if (ShowsBalls()) {
    std::vector<RECT> rects;
    for (const ViewTarget& target : targets) rects.push_back(target.ring.front());
    next = NeighbourTowards(rects, focus_->index, arrow);
  } else if (arrow == ArrowKey::kRight || arrow == ArrowKey::kDown) {
    // Unlike MoveFocus, this does not wrap round, so that an arrow at the edge can lead out of the
    // view.
    if (focus_->index + 1 < targets.size()) next = focus_->index + 1;
  } else if (focus_->index > 0) {
    next = focus_->index - 1;
  }

  canvas_.Invalidate(layout_.view);
  if (next) {
    focus_->index = *next;
  } else if (arrow == ArrowKey::kUp || targets.empty()) {
    focus_ = {DiskSpaceFocusArea::kControls, 0};
    canvas_.Invalidate();
  } else if (arrow == ArrowKey::kRight && !layout_.largest.empty()) {
    focus_ = {DiskSpaceFocusArea::kLargest, 0};
    canvas_.Invalidate();
  }
}

// The first block, or the ball nearest below `control`.
std::size_t DiskSpacePage::EntryBelow(const RECT& control) const {
  if (!ShowsBalls()) return 0;
  std::vector<RECT> rects;
  for (const ViewTarget& target : ViewTargets()) rects.push_back(target.ring.front());
  // Put last, so that the balls' indices stay those of ViewTargets() and the result can serve as a
  // focus index. With no ball below the control, the first is taken.
  rects.push_back(control);
  return NeighbourTowards(rects, rects.size() - 1, ArrowKey::kDown).value_or(0);
}

std::vector<DiskSpacePage::ViewTarget> DiskSpacePage::ViewTargets() const {
  std::vector<ViewTarget> targets;
  if (ShowsBalls()) {
    for (const VisibleBall& ball : balls_.VisibleBalls()) {
      // Ball positions are relative to the view, so its corner is added; InView takes it off again
      // on a click.
      const POINT centre = {layout_.view.left + static_cast<int>(ball.center.x),
                            layout_.view.top + static_cast<int>(ball.center.y)};
      const int radius = static_cast<int>(ball.radius) + ScaleForDpi(2, layout_.dpi);
      // One that the view has pushed out of sight, or shrunk to a dot, cannot be clicked either.
      if (ball.radius < 1 || !Contains(layout_.view, centre)) continue;
      // A negative inset grows the point into a square: centre (100, 80) and radius 12 give 88 to
      // 112 across and 68 to 92 down. Skipped balls take no index, so an index is a place in this
      // list, not among all the balls.
      targets.push_back({{Inset(RECT{centre.x, centre.y, centre.x, centre.y}, -radius, -radius)}, centre});
    }
  } else if (model_.visual == DiskSpaceVisual::kBlock) {
    for (std::size_t i = 0; i < model_.blocks.size(); ++i) {
      std::vector<RECT> spans = BlockSpans(model_.blocks, model_.blocksFilled, layout_.view, i);
      if (spans.empty()) continue;
      // The centre of a box around all the spans might lie in another block's cells; the middle of
      // one span belongs to this block. The widest is taken.
      const RECT widest = *std::ranges::max_element(spans, {}, [](const RECT& span) { return Width(span); });
      targets.push_back({std::move(spans), Center(widest)});
    }
  }
  return targets;
}

// As a click does: a ball is grabbed and let go, a block is selected when the button comes up.
void DiskSpacePage::ClickViewTarget(POINT point) {
  if (!ShowsBalls()) return OnDiskSpacePageClick(point);
  Press(point);
  // Press takes no capture when the point is outside the view. Otherwise the release lets the ball
  // go, as the button's release would.
  if (GetCapture() == canvas_.Window()) ReleaseCapture();
  canvas_.Invalidate(layout_.view);
}

void DiskSpacePage::RunControl(std::size_t index) {
  // Holds for the mouse and the keyboard alike, since both come through here.
  if (!model_.controls[index].enabled) return;
  // The prompts open at the control's lower left corner and need it in screen coordinates.
  POINT below = {layout_.controls[index].left, layout_.controls[index].bottom};
  ClientToScreen(canvas_.Window(), &below);
  switch (model_.controls[index].kind) {
    case DiskSpaceControl::kTarget:
      if (auto target = AskForDiskSpaceTarget(main_window_, below, targets_)) SelectDiskSpaceTarget(std::move(*target));
      return;
    case DiskSpaceControl::kGrouping:
      return StoreChoice(ui::kDiskSpaceGrouping, AskForDiskSpaceGrouping(main_window_, below, Grouping()));
    case DiskSpaceControl::kVisual:
      return StoreChoice(ui::kDiskSpaceVisual, AskForDiskSpaceVisual(main_window_, below, Visual()));
    case DiskSpaceControl::kStart:
      return StartDiskSpaceScan();
    case DiskSpaceControl::kPause:
      return scan_.TogglePause();
    case DiskSpaceControl::kStop:
      return ConfirmStopDiskSpaceScan();
  }
}

}  // namespace zorv::host
