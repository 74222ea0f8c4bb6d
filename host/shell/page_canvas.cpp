#include "host/shell/page_canvas.h"

#include <algorithm>
#include <optional>

#include "core/model/clock.h"
#include "host/render/rect.h"
#include "host/shell/control_ids.h"

namespace zorv::host {
namespace {

constexpr wchar_t kCanvasClass[] = L"ZORV.TaskManager.PerformanceGraph";

}  // namespace

PageCanvas::PageCanvas(MessageRouter& messages, SettingsStore& settings, PageHost& pages, Animator& animator)
    : messages_(messages), pages_(pages), animator_(animator) {
  // Each frame of the motion is copied through the window's own context: a shared one is set up afresh whenever it
  // is taken, its font selected anew among the rest, which costs some display drivers a look at their settings.
  window_ = pages.CreatePageControl(
      {.className = kCanvasClass, .style = WS_TABSTOP, .id = IDC_PAGE_CANVAS, .classStyle = CS_DBLCLKS | CS_OWNDC},
      [this](const Message& message) { return HandleMessage(message); });

  pages.OnPageSelected([this] { DropView(); });
  pages.OnLayout([this](const PageLayout& layout) { PlaceWindow(window_, layout.content); });
  messages.OnFrameTimer(IDT_PAGE_ANIMATION, [this] { OnAnimationTimer(); });
  messages.OnMessage(WM_SIZE, [this](const Message&) { UpdateAnimationTimer(); });
  settings.Watch(&AppSettings::visualFrameRate, [this] {
    messages_.StopTimer(IDT_PAGE_ANIMATION);
    UpdateAnimationTimer();
  });
}

RECT PageCanvas::Bounds() const { return ClientRect(window_); }

void PageCanvas::Show(ICanvasView& view, std::initializer_list<HWND> other_controls) {
  view_ = &view;
  std::vector<HWND> controls = {window_};
  controls.insert(controls.end(), other_controls);
  pages_.ShowPageControls(controls);
  Invalidate();
  UpdateAnimationTimer();
}

bool PageCanvas::IsShowing(const ICanvasView& view) const {
  return view_ == &view && IsWindowVisible(window_) && IsWindowShowing(messages_.Window());
}

void PageCanvas::Invalidate() { InvalidateRect(window_, nullptr, FALSE); }
void PageCanvas::Invalidate(const RECT& rect) { InvalidateRect(window_, &rect, FALSE); }

void PageCanvas::UpdateAnimationTimer() {
  if (!view_ || !IsShowing(*view_) || animator_.FramePeriod() == 0 || !view_->IsAnimating()) {
    messages_.StopTimer(IDT_PAGE_ANIMATION);
  } else if (!messages_.IsTimerRunning(IDT_PAGE_ANIMATION)) {
    last_tick_ = GetTickCount64();
    messages_.StartTimer(IDT_PAGE_ANIMATION, animator_.FramePeriod());
  }
}

void PageCanvas::AddOverlay(CanvasOverlay overlay) { overlays_.push_back(std::move(overlay)); }

MessageResult PageCanvas::HandleMessage(const Message& message) {
  switch (message.id) {
    case WM_PAINT:
      PaintWindow();
      return 0;
    case WM_PRINTCLIENT:
      PaintPageContent({reinterpret_cast<HDC>(message.wParam), Dpi()});
      return 0;
    case WM_ERASEBKGND:
      return TRUE;
    case WM_GETDLGCODE:
      // Enter goes to the view too: the main window has no default button for it.
      return DLGC_WANTARROWS | DLGC_WANTCHARS | (message.wParam == VK_RETURN ? DLGC_WANTMESSAGE : 0);
    case WM_SIZE:
      Invalidate();
      break;
    case WM_SHOWWINDOW:
      if (message.wParam) break;
      back_buffer_.Release();
      if (composer_) composer_->Withdraw();
      break;
    case WM_LBUTTONDOWN:
      SetFocus(window_);
      break;
  }
  return view_ && !messages_.IsShuttingDown() ? view_->HandleInput(message) : std::nullopt;
}

void PageCanvas::RepaintNow(std::span<const RECT> parts) {
  // Frames for the graphics device go through WM_PAINT, where waiting repaints join them; and so does a paint that
  // finds no memory for the back buffer or its region.
  const RECT bounds = Bounds();
  const bool composing = composer_ && composer_->IsComposing();
  const std::int64_t started = core::SteadyNowNs();
  const platform::OwnedRegion dirty =
      composing || !back_buffer_.Ensure(Width(bounds), Height(bounds)) ? platform::OwnedRegion() : RegionOfRects(parts);
  if (!dirty) {
    for (const RECT& part : parts) Invalidate(part);
    return;
  }
  PaintWithGdi(dirty.Get());
  FinishFrame(started);
}

void PageCanvas::PaintWindow() {
  const std::int64_t started = core::SteadyNowNs();
  const platform::OwnedRegion dirty(CreateRectRgn(0, 0, 0, 0));
  GetUpdateRgn(window_, dirty.Get(), FALSE);
  if (!Compose(dirty.Get())) PaintWithGdi(dirty.Get());
  FinishFrame(started);
}

// Inside BeginPaint, as the graphics device needs. GDI paints after EndPaint: until then the window's own context,
// through which it copies the back buffer, is clipped to the old update region, while a composer that has just failed
// leaves all of the canvas to paint.
bool PageCanvas::Compose(HRGN dirty) {
  const ScopedPaint paint(window_);
  const RECT bounds = Bounds();
  const HDC buffer = back_buffer_.Ensure(Width(bounds), Height(bounds));
  return composer_ && buffer && composer_->ComposeFrame(back_buffer_, dirty, HasOverlay(), [&] { PaintFrame(buffer); });
}

void PageCanvas::FinishFrame(std::int64_t started_ns) {
  animator_.RequestFrame(window_, moving_);
  animator_.NotePaint(started_ns);
  UpdateAnimationTimer();
}

void PageCanvas::PaintFrame(HDC dc) {
  moving_.clear();
  PaintPageContent({.dc = dc, .dpi = Dpi(), .moving = &moving_});
}

// Through the window's own context, which a paint clips to its update region: so never between BeginPaint and EndPaint.
void PageCanvas::PaintWithGdi(HRGN dirty) {
  if (composer_) composer_->Withdraw();
  const WindowDc screen(window_);
  const HDC buffer = back_buffer_.Dc();
  const HDC dc = buffer ? buffer : screen.Get();  // flicker is better than nothing when memory has run out
  {
    const ScopedClip clip(dc);
    SelectClipRgn(dc, dirty);
    PaintFrame(dc);
  }
  if (!buffer) return;
  // Rectangle by rectangle, since the box around two plots apart holds all that lies between them; but a region of
  // many small parts goes in one copy.
  constexpr std::size_t kMostSeparateCopies = 8;
  std::vector<RECT> areas = RegionRects(dirty);
  std::optional<ScopedClip> clipped;  // the window's context keeps its clip
  if (areas.size() > kMostSeparateCopies) {
    areas = {RECT{}};
    GetRgnBox(dirty, &areas.front());
    clipped.emplace(screen.Get());
    SelectClipRgn(screen.Get(), dirty);
  }
  for (const RECT& area : areas)
    BitBlt(screen.Get(), area.left, area.top, Width(area), Height(area), buffer, area.left, area.top, SRCCOPY);
}

bool PageCanvas::HasOverlay() const {
  return (view_ && view_->HasOverlay()) ||
         std::ranges::any_of(overlays_, [](const CanvasOverlay& overlay) { return overlay.isShown(); });
}

void PageCanvas::PaintPageContent(const PaintContext& context) {
  const RECT bounds = Bounds();
  if (IsEmpty(bounds)) return;
  if (view_)
    view_->Paint(context, bounds);
  else
    FillSolid(context.dc, bounds, context.theme.WindowColor());
  for (const CanvasOverlay& overlay : overlays_) {
    if (overlay.isShown()) overlay.paint(context, bounds);
  }
}

void PageCanvas::OnAnimationTimer() {
  if (view_ && animator_.IsReadyForFrame()) {
    const std::uint64_t now = GetTickCount64();
    view_->Advance(static_cast<double>(now - std::exchange(last_tick_, now)) / 1000);
  }
  UpdateAnimationTimer();
}

void PageCanvas::DropView() {
  view_ = nullptr;
  if (GetCapture() == window_) ReleaseCapture();
  ShowScrollBar(window_, SB_VERT, FALSE);
  UpdateAnimationTimer();
}

}  // namespace zorv::host
