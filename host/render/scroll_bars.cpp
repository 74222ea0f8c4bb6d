/*
 * Lays a drawn cover over the native scroll bars of a window, which go on working beneath. A
 * subclass handler lets the window deal with a message that may move the bars; then each Cover
 * reads the native bar's state, follows its place and repaints if its look has changed. The covers
 * are siblings of the window and let the mouse through, so scrolling itself stays with the system.
 * They are created when a bar first shows and go at the window's WM_DESTROY.
 */
#include "host/render/scroll_bars.h"

#include <commctrl.h>

#include <algorithm>
#include <memory>

#include "host/render/gdi.h"
#include "host/render/glyphs.h"
#include "host/render/paint_context.h"
#include "host/render/rect.h"
#include "host/render/window.h"

namespace zorv::host {
namespace {

constexpr wchar_t kCoverClass[] = L"ZORV.ScrollBarCover";

// Along the bar, in pixels from its start.
struct BarLook {
  int length = 0;
  int arrow = 0;
  int thumbStart = 0;
  int thumbEnd = 0;
  bool hot = false;

  bool operator==(const BarLook&) const = default;
};

class Cover {
 public:
  Cover(HWND target, int bar) : target_(target), bar_(bar) {}

  void SetHot(bool hot) { hot_ = hot; }
  void SetDragging(bool dragging) { dragging_ = dragging; }

  // Follows the bar. Costs next to nothing while the window has none.
  void Update() {
    const RECT rect = CoveredRect();
    if (IsEmpty(rect)) {
      if (!IsEmpty(std::exchange(rect_, {}))) ShowWindow(window_.Get(), SW_HIDE);
      return;
    }
    if (!window_) Create();
    const BarLook before = std::exchange(look_, ReadLook(rect));
    const HWND above = GetWindow(target_, GW_HWNDPREV);
    if (std::exchange(rect_, rect) != rect || !IsAboveTarget()) {
      // Inserting the cover after the window just above the target puts it directly over the
      // target; null stands for the top. If the window above is the cover itself, it cannot go
      // after itself, and only its place changes.
      SetWindowPos(window_.Get(), above, rect.left, rect.top, Width(rect), Height(rect),
                   SWP_NOACTIVATE | SWP_SHOWWINDOW | SWP_NOCOPYBITS | (above == window_.Get() ? SWP_NOZORDER : 0));
    }
    if (look_ != before) InvalidateRect(window_.Get(), nullptr, FALSE);
    // While the system tracks the mouse, it lets no paint message through.
    if (look_ != before && GetCapture() == target_) UpdateWindow(window_.Get());
  }

  void Destroy() { window_.Reset(); }

 private:
  bool IsVertical() const { return bar_ == SB_VERT; }

  bool IsAboveTarget() const {
    // The covers of both bars share this place, so the other one may lie between. Without that
    // case each update would reorder the two again.
    const HWND next = GetWindow(window_.Get(), GW_HWNDNEXT);
    return next == target_ || (HasWindowClass(next, kCoverClass) && GetWindow(next, GW_HWNDNEXT) == target_);
  }

  int Thickness() const {
    return GetSystemMetricsForDpi(IsVertical() ? SM_CXVSCROLL : SM_CYHSCROLL, WindowDpi(target_));
  }

  // In the parent's coordinates. The vertical cover includes the corner between two bars.
  RECT CoveredRect() const {
    const DWORD style = WindowStyle(target_);
    if (!(style & WS_VISIBLE) || !(style & (IsVertical() ? WS_VSCROLL : WS_HSCROLL))) return {};
    // Both count from the frame's corner. In a window 300 wide whose client area ends at 283, a
    // vertical bar 17 thick lies from 283 to 300.
    const RECT client = ClientRectInFrame(target_);
    const RECT whole = WholeRect(target_);
    const int thickness = Thickness();
    RECT bar = IsVertical()
                   ? RectAt(client.right, client.top, thickness, Height(client) + (style & WS_HSCROLL ? thickness : 0))
                   : RectAt(client.left, client.bottom, Width(client), thickness);
    IntersectRect(&bar, &bar, &whole);
    // The frame's corner in client coordinates; mapped to the parent, it is the shift that `bar`
    // needs.
    POINT origin{-client.left, -client.top};
    MapWindowPoints(target_, GetParent(target_), &origin, 1);
    return Offset(bar, origin.x, origin.y);
  }

  BarLook ReadLook(const RECT& rect) const {
    const RECT client = ClientRect(target_);
    BarLook look{.length = IsVertical() ? Height(client) : Width(client), .hot = hot_ || dragging_};
    look.arrow = std::min(IsVertical() ? Width(rect) : Height(rect), look.length / 2);
    SCROLLINFO scroll{.cbSize = sizeof(scroll), .fMask = SIF_ALL};
    SCROLLBARINFO parts{.cbSize = sizeof(parts)};
    if (!GetScrollInfo(target_, bar_, &scroll) ||
        !GetScrollBarInfo(target_, IsVertical() ? OBJID_VSCROLL : OBJID_HSCROLL, &parts)) {
      return look;
    }
    // The last position that can be reached leaves a full page in view: 0 to 99 with a page of 20
    // gives 99 - 19 = 80. A page of 0 takes nothing off.
    const int range = scroll.nMax - scroll.nMin - std::max(static_cast<int>(scroll.nPage) - 1, 0);
    const int thumb = parts.xyThumbBottom - parts.xyThumbTop;
    if (range <= 0 || thumb <= 0) return look;
    // During a drag the window may not have set its position yet, while the track position follows
    // the mouse.
    const int position = (dragging_ ? scroll.nTrackPos : scroll.nPos) - scroll.nMin;
    // Scales the position to the way the thumb can travel. A length of 300, arrows of 17 and a
    // thumb of 56 leave 210; position 40 of 80 gives 17 + 105 = 122, and the thumb ends at 178.
    look.thumbStart = look.arrow + MulDiv(look.length - 2 * look.arrow - thumb, std::clamp(position, 0, range), range);
    look.thumbEnd = look.thumbStart + thumb;
    return look;
  }

  void Create() {
    // Without this style the target would paint over the cover, its sibling.
    SetWindowLongW(target_, GWL_STYLE, static_cast<LONG>(WindowStyle(target_) | WS_CLIPSIBLINGS));
    window_.Reset(CreateWindowTranslated({.className = kCoverClass,
                                          .style = WS_CHILD | WS_CLIPSIBLINGS,
                                          .exStyle = WS_EX_NOPARENTNOTIFY,
                                          .parent = GetParent(target_)},
                                         [this](const Message& message) { return HandleMessage(message); }));
  }

  MessageResult HandleMessage(const Message& message) {
    switch (message.id) {
      case WM_NCHITTEST:
        // Sends the mouse on to the target beneath, whose native bar does the scrolling.
        return HTTRANSPARENT;
      case WM_ERASEBKGND:
        return TRUE;
      case WM_PAINT:
        Paint(ScopedPaint(message.window).Dc());
        return 0;
      case WM_PRINTCLIENT:
        Paint(reinterpret_cast<HDC>(message.wParam));
        return 0;
      case WM_NCDESTROY:
        // The window is already going, perhaps with its parent, so the handle is given up and not
        // destroyed a second time.
        std::ignore = window_.Detach();
        return std::nullopt;
      default:
        return std::nullopt;
    }
  }

  void Paint(HDC target) const {
    const RECT bounds = ClientRect(window_.Get());
    const BufferedDc dc(target, bounds);
    const PaintContext context{dc.Get(), WindowDpi(target_)};
    const Theme& theme = context.theme;
    const int breadth = IsVertical() ? Width(bounds) : Height(bounds);
    // From places along the bar to a rectangle `size` across and centred: breadth 17 and size 6
    // leave 5 before it.
    const auto part = [&](int start, int end, int size) {
      const int side = (breadth - size) / 2;
      return IsVertical() ? RECT{side, start, side + size, end} : RECT{start, side, end, side + size};
    };
    FillSolid(context.dc, bounds, BackgroundColor(context));
    FillRounded(context.dc, part(look_.thumbStart, look_.thumbEnd, context.Scale(look_.hot ? 8 : 6)), breadth,
                look_.hot ? theme.SecondaryTextColor() : theme.DisabledTextColor());
    if (!look_.hot) return;
    const int glyph = context.Scale(11);
    DrawGlyph(context.dc, IsVertical() ? Glyph::kChevronUp : Glyph::kChevronLeft, part(0, look_.arrow, glyph),
              theme.SecondaryTextColor());
    DrawGlyph(context.dc, IsVertical() ? Glyph::kChevronDown : Glyph::kChevronRight,
              part(look_.length - look_.arrow, look_.length, glyph), theme.SecondaryTextColor());
  }

  // The bar lies on the colour of what it scrolls.
  COLORREF BackgroundColor(const PaintContext& context) const {
    if (HasWindowClass(target_, WC_LISTVIEWW)) return ListView_GetBkColor(target_);
    const bool is_list = HasWindowClass(target_, WC_LISTBOXW);
    if (!is_list && !HasWindowClass(target_, WC_EDITW)) return context.theme.WindowColor();
    const UINT question = is_list                              ? WM_CTLCOLORLISTBOX
                          : WindowStyle(target_) & ES_READONLY ? WM_CTLCOLORSTATIC
                                                               : WM_CTLCOLOREDIT;
    // The parent decides the colours of an edit or list box. It is asked as the control would ask,
    // and the colour it sets on the context is read back; the brush it returns is not used.
    SendMessageW(GetParent(target_), question, reinterpret_cast<WPARAM>(context.dc), reinterpret_cast<LPARAM>(target_));
    return GetBkColor(context.dc);
  }

  HWND target_;
  int bar_;
  platform::OwnedWindow window_;
  RECT rect_{};
  BarLook look_;
  bool hot_ = false;
  bool dragging_ = false;
};

struct Covers {
  Cover vertical, horizontal;
  // Shared by both covers: placing one can send messages to the window, and those must not start
  // another update from within.
  bool updating = false;
};

// No message tells of SetScrollInfo, but one of these always comes with it.
bool MayMoveBars(UINT message) {
  switch (message) {
    case WM_PAINT:
    case WM_NCPAINT:
    case WM_WINDOWPOSCHANGED:
    case WM_VSCROLL:
    case WM_HSCROLL:
    case WM_MOUSEWHEEL:
    case WM_NCMOUSEMOVE:
    case WM_NCMOUSELEAVE:
    case WM_NCLBUTTONDOWN:
    case WM_MOUSEMOVE:
    case LVM_SETITEMCOUNT:
      return true;
    default:
      return false;
  }
}

void NoteMouse(Covers& covers, const Message& message) {
  // Only SB_THUMBTRACK counts as a drag; the codes that end one, such as SB_ENDSCROLL, clear the
  // mark.
  if (message.id == WM_VSCROLL || message.id == WM_HSCROLL) {
    (message.id == WM_VSCROLL ? covers.vertical : covers.horizontal)
        .SetDragging(LOWORD(message.wParam) == SB_THUMBTRACK);
  } else if (message.id == WM_NCMOUSEMOVE || message.id == WM_NCMOUSELEAVE || message.id == WM_MOUSEMOVE) {
    const WPARAM part = message.id == WM_NCMOUSEMOVE ? message.wParam : HTNOWHERE;
    covers.vertical.SetHot(part == HTVSCROLL);
    covers.horizontal.SetHot(part == HTHSCROLL);
    TRACKMOUSEEVENT tracking{sizeof(tracking), TME_LEAVE | TME_NONCLIENT, message.window};
    // One request serves for one leave message, so each move over a bar asks anew. Without it a
    // bar would stay hot when the mouse goes straight to another window.
    if (part == HTVSCROLL || part == HTHSCROLL) TrackMouseEvent(&tracking);
  }
}

MessageResult FollowTarget(Covers& covers, const Message& message) {
  if (message.id == WM_DESTROY) {
    covers.updating = true;  // for good
    covers.vertical.Destroy();
    covers.horizontal.Destroy();
  }
  if (!MayMoveBars(message.id) || covers.updating) return std::nullopt;
  NoteMouse(covers, message);
  // The window goes first, so that the bars already have their new state. Pressing a bar runs a
  // message loop inside this call, in which the window can be destroyed; the flag is then set and
  // the covers are left alone.
  const LRESULT result = CallDefault(message);
  if (covers.updating) return result;
  covers.updating = true;
  covers.vertical.Update();
  covers.horizontal.Update();
  covers.updating = false;
  return result;
}

}  // namespace

void ThemeScrollBars(HWND window) {
  if (HasWindowClass(window, kCoverClass) || HasWindowClass(window, WC_STATICW)) return;
  // Owned by the subclass handler. On the heap the covers keep their address, which matters
  // because the handlers of their windows hold `this`.
  const auto covers = std::make_shared<Covers>(Covers{{window, SB_VERT}, {window, SB_HORZ}});
  SubclassWindow(window, [covers](const Message& message) { return FollowTarget(*covers, message); });
}

}  // namespace zorv::host
