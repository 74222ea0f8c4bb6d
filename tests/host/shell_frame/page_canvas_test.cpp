/*
 * Checks how much of the canvas is repainted when its composer fails in the middle of a paint,
 * against a paint by GDI alone. A view fills the canvas with one colour, which changes between two
 * paints while a small corner is invalidated. A pixel far from that corner then tells whether the
 * whole canvas or just the invalid part was painted again.
 */
#include "host/shell/page_canvas.h"

#include <gtest/gtest.h>

#include "host/render/rect.h"
#include "tests/support/shell/test_shell.h"

namespace zorv::host {
namespace {

constexpr COLORREF kBefore = RGB(200, 30, 30);
constexpr COLORREF kAfter = RGB(30, 60, 200);

struct SolidView final : ICanvasView {
  void Paint(const PaintContext& context, const RECT& bounds) override { FillSolid(context.dc, bounds, color); }
  COLORREF color = kBefore;
};

// Has no device until told that it composes, and then loses it in the next frame, as the graphics device does: the
// device held the only picture, so all of the canvas is left to paint.
struct StandInComposer final : ICanvasComposer {
  // Returning false leaves the frame to the caller, and dirty carries back what it must paint.
  // Composing is cleared first, so IsComposing already answers false when the canvas falls back.
  bool ComposeFrame(DibSurface& back_buffer, HRGN dirty, bool, const std::function<void()>&) override {
    if (!composing) return false;
    composing = false;
    SetRectRgn(dirty, 0, 0, back_buffer.Size().cx, back_buffer.Size().cy);
    return false;
  }
  void Withdraw() override {}
  bool IsComposing() const override { return composing; }

  bool composing = false;
};

// Reads from the window's own device context, so it sees what reached the window and not what a
// back buffer holds.
COLORREF ShownAt(HWND window, POINT point) {
  const WindowDc screen(window);
  return GetPixel(screen.Get(), point.x, point.y);
}

TEST(PageCanvas, RepaintsAllThatAFailedComposerLeftAndNoMoreWithGdiAlone) {
  struct Case {
    const char* name;
    bool composerFails;
    COLORREF outsideTheInvalidPart;
  };
  for (const Case& test :
       {Case{"the composer fails inside the paint", true, kAfter}, Case{"GDI paints alone", false, kBefore}}) {
    SCOPED_TRACE(test.name);
    tests::TestShell shell;
    StandInComposer composer;
    SolidView view;
    shell.canvas.SetComposer(composer);
    shell.Show(PageIndex::kSummary);
    shell.canvas.Show(view);
    // The composer is not composing yet, so this first picture is painted without it;
    // RDW_UPDATENOW paints at once, as no message loop runs here.
    RedrawWindow(shell.messages.Window(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    const RECT bounds = shell.canvas.Bounds();
    ASSERT_GT(Width(bounds), 100);
    const POINT inside{2, 2};
    // Right and bottom are exclusive, so this lies just within the far corner, well clear of the 5
    // by 5 part invalidated below.
    const POINT outside{bounds.right - 3, bounds.bottom - 3};
    ASSERT_EQ(ShownAt(shell.canvas.Window(), outside), kBefore);

    composer.composing = test.composerFails;
    view.color = kAfter;
    // The view would now paint everything in the new colour, so the old one can survive only where
    // painting was held to the invalid part.
    shell.canvas.Invalidate(RectAt(0, 0, 5, 5));
    UpdateWindow(shell.canvas.Window());
    EXPECT_EQ(ShownAt(shell.canvas.Window(), inside), kAfter);
    EXPECT_EQ(ShownAt(shell.canvas.Window(), outside), test.outsideTheInvalidPart);
  }
}

}  // namespace
}  // namespace zorv::host
