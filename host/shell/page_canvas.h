// The window on which the graphical pages paint themselves, through a back buffer. User-interface thread only.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "host/render/gdi.h"
#include "host/render/paint_context.h"
#include "host/shell/animator.h"
#include "host/shell/page_host.h"

namespace zorv::host {

class ICanvasView {
 public:
  virtual ~ICanvasView() = default;

  // Covers all of `bounds` that needs paint. The context is clipped to that part.
  virtual void Paint(const PaintContext& context, const RECT& bounds) = 0;
  // The canvas's mouse, keyboard, cursor and scrolling messages.
  virtual MessageResult HandleInput(const Message& /*message*/) { return std::nullopt; }

  // For a view that is driven by a simulation: while IsAnimating, Advance runs once a frame and invalidates what moved.
  virtual bool IsAnimating() const { return false; }
  virtual void Advance(double /*seconds*/) {}

  // True while the view paints something over its own graphs.
  virtual bool HasOverlay() const { return false; }
};

// Something that is painted over whichever page is showing.
struct CanvasOverlay {
  std::function<bool()> isShown;
  std::function<void(const PaintContext&, const RECT& bounds)> paint;
};

// Another way to the screen than a copy with GDI.
class ICanvasComposer {
 public:
  virtual ~ICanvasComposer() = default;

  // Has `paint` paint the back buffer, and shows the result. It may widen `dirty`. When it answers false, that region
  // is still to be painted and shown.
  virtual bool ComposeFrame(DibSurface& back_buffer, HRGN dirty, bool gdi_only, const std::function<void()>& paint) = 0;
  // The canvas is hidden, or paints its window itself.
  virtual void Withdraw() = 0;
  // True while frames go to the graphics device.
  virtual bool IsComposing() const = 0;
};

class PageCanvas {
 public:
  PageCanvas(MessageRouter& messages, SettingsStore& settings, PageHost& pages, Animator& animator);

  HWND Window() const { return window_; }
  RECT Bounds() const;
  int Dpi() const { return WindowDpi(window_); }

  // From a page's Refresh: shows the canvas with this view, and the page's other controls, and repaints it.
  void Show(ICanvasView& view, std::initializer_list<HWND> other_controls = {});
  bool IsShowing(const ICanvasView& view) const;

  void Invalidate();
  void Invalidate(const RECT& rect);
  // For the graphs' clock: paints these parts at once. Through WM_PAINT, each frame would cost the window system
  // several more round trips.
  void RepaintNow(std::span<const RECT> parts);
  // True while frames go to the graphics device rather than through GDI.
  bool IsComposing() const { return composer_ && composer_->IsComposing(); }
  // Call when the view's IsAnimating may have changed.
  void UpdateAnimationTimer();

  void AddOverlay(CanvasOverlay overlay);
  void SetComposer(ICanvasComposer& composer) { composer_ = &composer; }

 private:
  MessageResult HandleMessage(const Message& message);
  void PaintWindow();
  bool Compose(HRGN dirty);
  void PaintFrame(HDC dc);
  void PaintWithGdi(HRGN dirty);
  void FinishFrame(std::int64_t started_ns);
  bool HasOverlay() const;
  void PaintPageContent(const PaintContext& context);
  void OnAnimationTimer();
  void DropView();

  MessageRouter& messages_;
  PageHost& pages_;
  Animator& animator_;
  ICanvasView* view_ = nullptr;
  ICanvasComposer* composer_ = nullptr;
  std::vector<CanvasOverlay> overlays_;
  DibSurface back_buffer_;
  std::vector<RECT> moving_;
  std::uint64_t last_tick_ = 0;
  HWND window_ = nullptr;
};

}  // namespace zorv::host
