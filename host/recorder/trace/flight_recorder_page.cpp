#include "host/recorder/trace/flight_recorder_page.h"

#include <algorithm>
#include <utility>

#include "host/recorder/trace/flight_recorder_painter.h"
#include "host/render/controls.h"
#include "host/render/file_picker.h"
#include "host/render/rect.h"

namespace zorv::host {
namespace {

constexpr UINT kReplayStepMs = 16;
constexpr int kScrollLine = 32;

// The buttons, by their place.
enum : std::size_t { kRecordOrPlay = 0, kPickOrRestart = 1, kDiscardOrClose = 2 };

constexpr std::pair<WPARAM, int> kScrollKeys[] = {{VK_UP, SB_LINEUP},     {VK_DOWN, SB_LINEDOWN}, {VK_PRIOR, SB_PAGEUP},
                                                  {VK_NEXT, SB_PAGEDOWN}, {VK_HOME, SB_TOP},      {VK_END, SB_BOTTOM}};

int ThumbPosition(HWND window) {
  SCROLLINFO info{.cbSize = sizeof(info), .fMask = SIF_TRACKPOS};
  GetScrollInfo(window, SB_VERT, &info);
  return info.nTrackPos;
}

bool PressesButton(WPARAM key) { return key == VK_SPACE || key == VK_RETURN; }

}  // namespace

FlightRecorderPage::FlightRecorderPage(MessageRouter& messages, const SettingsStore& settings, SnapshotFeed& snapshots,
                                       PageHost& pages, PageCanvas& canvas, FolderSource folder)
    : messages_(messages), settings_(settings), snapshots_(snapshots), canvas_(canvas), recorder_(std::move(folder)) {
  pages.AddPage(PageIndex::kFlightRecorder, *this);
  snapshots.OnSnapshot(SnapshotFeed::Stage::kDerive, [this] {
    if (active_ || recorder_.Mode() == FlightRecorderMode::kRecording) CaptureLatestSnapshot();
  });
  messages.OnTimer(IDT_REPLAY, [this] { StepReplay(); });
  messages.OnCloseQuery([this] { return ConfirmCloseWithUnsavedTrace(); });
  // Signing out of Windows asks nobody.
  messages.OnShutdown([this] { recorder_.SaveOutstandingTrace(); });
}

void FlightRecorderPage::Enter() {
  active_ = true;
  if (recorder_.Ring().Samples().empty()) CaptureLatestSnapshot();
}

void FlightRecorderPage::Leave() {
  active_ = false;
  uses_keyboard_ = false;
}

void FlightRecorderPage::Refresh() {
  if (recorder_.Mode() != view_.mode) focused_button_ = kRecordOrPlay;
  view_ = BuildFlightRecorderView(recorder_);
  layout_ = LayoutFlightRecorder(view_, canvas_.Bounds(), canvas_.Dpi());  // showing the canvas may paint it
  canvas_.Show(*this);
  UpdateLayout();
}

void FlightRecorderPage::OnSnapshot() {
  if (!recorder_.Replay()) Refresh();
}

void FlightRecorderPage::CaptureLatestSnapshot() {
  if (const core::SharedSnapshot& snapshot = snapshots_.LatestSnapshot()) {
    recorder_.CaptureFlightRecorderFrame(*snapshot, core::CadenceInterval(settings_->updateSpeed));
  }
}

// Brings the replay's timer and the page in line with the recorder.
void FlightRecorderPage::ShowState() {
  TraceReplay* replay = recorder_.Replay();
  if (!replay || !replay->IsPlaying()) {
    messages_.StopTimer(IDT_REPLAY);
  } else if (!messages_.IsTimerRunning(IDT_REPLAY) && !messages_.StartTimer(IDT_REPLAY, kReplayStepMs)) {
    replay->Pause();
  }
  if (active_) Refresh();
}

void FlightRecorderPage::UpdateLayout() {
  layout_ = LayoutFlightRecorder(view_, canvas_.Bounds(), canvas_.Dpi());
  scroll_ = std::min(scroll_, layout_.ScrollMax());
  // The bar stays while there are samples: were it to come and go, the width and so the columns would flutter.
  const SCROLLINFO info{.cbSize = sizeof(info),
                        .fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL,
                        .nMax = std::max(layout_.contentHeight - 1, 0),
                        .nPage = static_cast<UINT>(Height(layout_.viewport)),
                        .nPos = scroll_};
  const bool has_samples = !view_.blocks.empty();
  if (has_samples) SetScrollInfo(canvas_.Window(), SB_VERT, &info, TRUE);
  ShowScrollBar(canvas_.Window(), SB_VERT, has_samples);
}

void FlightRecorderPage::Paint(const PaintContext& context, const RECT& bounds) {
  const bool shows_focus = uses_keyboard_ && GetFocus() == canvas_.Window();
  PaintFlightRecorderPage(context, bounds, view_, layout_, scroll_,
                          shows_focus ? std::optional(focused_button_) : std::nullopt);
}

MessageResult FlightRecorderPage::HandleInput(const Message& message) {
  if (!active_) return std::nullopt;
  switch (message.id) {
    case WM_SIZE:
      UpdateLayout();
      return std::nullopt;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      uses_keyboard_ = message.id == WM_SETFOCUS && GetKeyState(VK_TAB) < 0;
      canvas_.Invalidate(layout_.card);
      return std::nullopt;
    case WM_LBUTTONUP:
      OnFlightRecorderClick(message.Point());
      return 0;
    case WM_KEYDOWN:
      if (PressesButton(message.wParam) && (HIWORD(message.lParam) & KF_REPEAT)) return 0;
      return OnKey(message.wParam) ? MessageResult(0) : std::nullopt;
    case WM_VSCROLL:
      Scroll(LOWORD(message.wParam));
      return 0;
    case WM_MOUSEWHEEL:
      ScrollByWheel(GET_WHEEL_DELTA_WPARAM(message.wParam));
      return 0;
    default:
      return std::nullopt;
  }
}

void FlightRecorderPage::OnFlightRecorderClick(POINT point) {
  if (std::exchange(uses_keyboard_, false)) canvas_.Invalidate(layout_.card);
  for (std::size_t i = 0; i < layout_.buttons.size(); ++i) {
    if (Contains(layout_.buttons[i], point)) return PressButton(i);
  }
  if (TraceReplay* replay = recorder_.Replay(); replay && Contains(layout_.timeline, point)) {
    replay->Seek(static_cast<double>(point.x - layout_.timeline.left) / Width(layout_.timeline));
    ShowState();
  }
}

bool FlightRecorderPage::OnKey(WPARAM key) {
  for (const auto& [scroll_key, request] : kScrollKeys) {
    if (key != scroll_key) continue;
    Scroll(request);
    return true;
  }
  if (!PressesButton(key) && key != VK_LEFT && key != VK_RIGHT) return false;

  uses_keyboard_ = true;
  const int step = key == VK_LEFT ? -1 : 1;
  if (PressesButton(key)) {
    PressButton(focused_button_);
  } else if (TraceReplay* replay = recorder_.Replay(); replay && GetKeyState(VK_SHIFT) < 0) {
    replay->SeekBy(step);
    ShowState();
  } else {
    const std::size_t count = view_.buttons.size();
    do {
      focused_button_ = (focused_button_ + count + step) % count;
    } while (!view_.buttons[focused_button_].enabled);
    canvas_.Invalidate(layout_.card);
  }
  return true;
}

void FlightRecorderPage::PressButton(std::size_t index) {
  TraceReplay* replay = recorder_.Replay();
  if (!replay) {
    if (index == kRecordOrPlay) recorder_.ToggleFlightRecording(snapshots_.LatestSnapshot().get());
    if (index == kPickOrRestart) PickReplayTrace();
    if (index == kDiscardOrClose) recorder_.DiscardUnsavedTrace();
  } else if (index == kDiscardOrClose) {
    recorder_.CloseReplay();
  } else if (index == kPickOrRestart) {
    replay->Restart(GetTickCount64());
  } else if (replay->IsPlaying()) {
    replay->Pause();
  } else {
    replay->Play(GetTickCount64());
  }
  ShowState();
}

void FlightRecorderPage::PickReplayTrace() {
  if (recorder_.Mode() != FlightRecorderMode::kLive) return;
  const PickedPath picked =
      PickFileToOpen(messages_.Window(), {.title = L"Choose a Flight Recorder trace to replay",
                                          .types = {{L"ZORV Flight Recorder (*.zorvtrace)", L"*.zorvtrace"}},
                                          .defaultExtension = L"zorvtrace",
                                          .folder = recorder_.PrepareFolder()});
  if (picked) recorder_.OpenReplay(picked.path);
  if (picked.outcome == PickOutcome::kUnavailable) {
    recorder_.SetStatus({N_(L"The Replay file picker could not be opened.")});
  }
}

void FlightRecorderPage::StepReplay() {
  TraceReplay* replay = recorder_.Replay();
  if (!replay || replay->StepReplay(GetTickCount64())) ShowState();
}

void FlightRecorderPage::Scroll(int request) {
  const int line = ScaleForDpi(kScrollLine, canvas_.Dpi()), page = Height(layout_.viewport);
  switch (request) {
    case SB_LINEUP:
      return ScrollTo(scroll_ - line);
    case SB_LINEDOWN:
      return ScrollTo(scroll_ + line);
    case SB_PAGEUP:
      return ScrollTo(scroll_ - page);
    case SB_PAGEDOWN:
      return ScrollTo(scroll_ + page);
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      return ScrollTo(ThumbPosition(canvas_.Window()));
    case SB_TOP:
      return ScrollTo(0);
    case SB_BOTTOM:
      return ScrollTo(layout_.ScrollMax());
    default:
      return;
  }
}

void FlightRecorderPage::ScrollByWheel(int delta) {
  UINT lines = 3;
  SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  const int notch = lines == WHEEL_PAGESCROLL
                        ? std::max(layout_.ScrollMax() / 2, 1)
                        : ScaleForDpi(kScrollLine, canvas_.Dpi()) * std::max(static_cast<int>(lines), 1);
  ScrollTo(scroll_ - MulDiv(delta, notch, WHEEL_DELTA));
}

void FlightRecorderPage::ScrollTo(int position) {
  position = std::clamp(position, 0, layout_.ScrollMax());
  if (position == std::exchange(scroll_, position)) return;
  SetScrollPos(canvas_.Window(), SB_VERT, scroll_, TRUE);
  canvas_.Invalidate(layout_.viewport);
}

bool FlightRecorderPage::ConfirmCloseWithUnsavedTrace() {
  const bool saved = recorder_.SaveOutstandingTrace();
  ShowState();
  if (saved) return true;
  const int answer = ShowMessageBox(
      messages_.Window(), N_(L"The Flight Recorder trace could not be saved. Close and discard the captured trace?"),
      N_(L"Unsaved Flight Recorder trace"), MB_OKCANCEL | MB_ICONWARNING | MB_DEFBUTTON2);
  if (answer != IDOK) return false;
  recorder_.DiscardUnsavedTrace();
  ShowState();
  return true;
}

}  // namespace zorv::host
