/*
 * Presents frames through a renderer that a detached thread makes, and reports false when it
 * presents nothing. The first frame without a renderer starts a timer; its handler starts the
 * thread, the thread leaves its result in made_, and the posted message brings it to TakeRenderer.
 * From then on ComposeFrame records the painting and presents it with the back buffer, and a
 * failed present drops the renderer and starts the cycle again. requested_ is set from the timer's
 * start until the result is taken, which keeps attempts from overlapping. An empty presented_size_
 * forces the next frame to be painted whole.
 */
#include "host/shell/gpu_canvas.h"

#include <algorithm>
#include <thread>

#include "host/render/pixel_canvas.h"
#include "host/render/rect.h"
#include "host/settings/ui_keys.h"
#include "host/shell/window_messages.h"

namespace zorv::host {
namespace {

constexpr UINT kFirstDelayMs = 1000;
constexpr UINT kLongestDelayMs = 5 * 60 * 1000;

bool WantsHdr(const AppSettings& settings) { return settings.ReadUiFlag(ui::kHdrVisualsEnabled); }

}  // namespace

GpuCanvas::GpuCanvas(MessageRouter& messages, SettingsStore& settings, PageCanvas& canvas, Animator& animator,
                     MakeRenderer make_renderer)
    : messages_(messages),
      settings_(settings),
      canvas_(canvas),
      animator_(animator),
      make_renderer_(std::move(make_renderer)),
      made_(std::make_shared<Handoff<std::unique_ptr<IFrameRenderer>>>(messages.Window(), WM_APP_RENDERER_READY)),
      delay_ms_(kFirstDelayMs) {
  canvas.SetComposer(*this);
  messages.OnTimer(IDT_RENDERER_RETRY, [this] { RequestRenderer(); });
  messages.OnMessage(WM_APP_RENDERER_READY, [this](const Message&) { TakeRenderer(); });
  messages.OnShutdown([this] { ReplaceRenderer(nullptr); });

  settings.Watch(WantsHdr, [this] { FollowDisplay(); });
  // Nothing announces a new level of white, but the user has been in another program to set it.
  for (const UINT message : {WM_DISPLAYCHANGE, WM_ACTIVATEAPP}) {
    messages.OnMessage(message, [this](const Message&) { FollowDisplay(); });
  }
  messages.OnMessage(WM_MOVE, [this](const Message&) {
    // A move within one monitor cannot change the monitor's HDR levels, so dragging the window
    // costs no query until it crosses over.
    if (monitor_ != MonitorFromWindow(canvas_.Window(), MONITOR_DEFAULTTONEAREST)) FollowDisplay();
  });
}

bool GpuCanvas::ComposeFrame(DibSurface& back_buffer, HRGN dirty, bool gdi_only, const std::function<void()>& paint) {
  if (!renderer_) {
    RetryLater();
    return false;
  }
  const SIZE size = back_buffer.Size();
  // The renderer has no earlier picture of this size, so painting the dirty part alone would leave
  // the rest of the frame undefined.
  if (size.cx != presented_size_.cx || size.cy != presented_size_.cy) SetRectRgn(dirty, 0, 0, size.cx, size.cy);
  Record(back_buffer.Dc(), dirty, gdi_only, paint);
  // A spoiled recording cannot be presented, so the same region is painted once more with
  // recording suppressed, which leaves the shapes to GDI.
  if (recording_.IsSpoiled()) Record(back_buffer.Dc(), dirty, true, paint);

  if (renderer_->Present(canvas_.Window(), back_buffer, recording_, hdr_)) {
    presented_size_ = size;
    return true;
  }
  ReplaceRenderer(nullptr);
  recording_ = {};
  // A renderer that lasted over five minutes earns a first retry after one second; one that failed
  // sooner keeps the longer delay reached so far.
  if (GetTickCount64() - ready_since_ > kLongestDelayMs) delay_ms_ = kFirstDelayMs;
  RetryLater();
  SetRectRgn(dirty, 0, 0, size.cx, size.cy);  // the back buffer lacks every shape
  return false;
}

void GpuCanvas::Record(HDC dc, HRGN dirty, bool gdi_only, const std::function<void()>& paint) {
  const ScopedDcState state(dc);
  SelectClipRgn(dc, dirty);
  recording_.Restart(VisibleParts(dc, canvas_.Bounds()));
  const GpuRecording::Scope scope(recording_, dc, hdr_.has_value());
  if (gdi_only) SuppressGpuRecording();
  paint();
  if (gdi_only) RestoreGpuRecording();
}

void GpuCanvas::Withdraw() {
  if (renderer_) renderer_->Withdraw();
  presented_size_ = {};
}

// The one place where renderer_ changes, so that the animator hears of each gain and loss.
void GpuCanvas::ReplaceRenderer(std::unique_ptr<IFrameRenderer> renderer) {
  renderer_ = std::move(renderer);
  animator_.SetGpuPathReady(IsGpuPathReady());
}

// Each attempt waits longer, so that a machine without a device, or with a failing one, is left in peace.
void GpuCanvas::RetryLater() {
  if (requested_ || messages_.IsShuttingDown()) return;
  // If the timer cannot be started, this stays false and the next frame tries again.
  requested_ = messages_.StartTimer(IDT_RENDERER_RETRY, delay_ms_);
  // The waits run 1, 2, 4 and so on to 256 seconds; doubling that gives 512, which is cut to 300.
  delay_ms_ = std::min(2 * delay_ms_, kLongestDelayMs);
}

void GpuCanvas::RequestRenderer() {
  messages_.StopTimer(IDT_RENDERER_RETRY);
  // Destroying the old promise makes its future ready, which lets the thread of the previous
  // renderer end.
  renderer_gone_ = {};
  // Detached, since a driver that hangs must not keep the program from closing.
  std::thread([make = make_renderer_, made = made_, gone = renderer_gone_.get_future()] {
    try {
      made->Put(make());
    } catch (...) {
      // A failure must be reported too, or requested_ would stay set and no retry would follow.
      made->Put(nullptr);
    }
    gone.wait();  // a device may rely on hidden windows, which would end with this thread
  }).detach();
}

void GpuCanvas::TakeRenderer() {
  std::optional<std::unique_ptr<IFrameRenderer>> made = made_->Take();
  // An empty slot means that the result was already taken; a filled slot with a null renderer is a
  // failed attempt, which still clears requested_ below.
  if (!made || messages_.IsShuttingDown()) return;
  requested_ = false;
  ReplaceRenderer(std::move(*made));
  if (!renderer_) return;
  ready_since_ = GetTickCount64();
  presented_size_ = {};
  FollowDisplay();
  canvas_.Invalidate();
}

void GpuCanvas::FollowDisplay() {
  if (!renderer_) return;
  monitor_ = MonitorFromWindow(canvas_.Window(), MONITOR_DEFAULTTONEAREST);
  const std::optional<HdrLevels> hdr = WantsHdr(settings_.Get()) ? HdrLevelsOfWindow(canvas_.Window()) : std::nullopt;
  // The exchange stores the new levels even when they are equal; if they differ, the picture
  // composed with the old ones cannot be built on.
  if (std::exchange(hdr_, hdr) == hdr) return;
  presented_size_ = {};
  canvas_.Invalidate();
}

}  // namespace zorv::host
