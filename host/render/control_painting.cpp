#include "host/render/control_painting.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>

#include "host/render/alpha_mask.h"
#include "host/render/controls.h"
#include "host/render/gdi.h"
#include "host/render/glyphs.h"
#include "host/render/rect.h"
#include "host/render/text.h"

namespace zorv::host {
namespace {

constexpr int kRadius = 4;
constexpr int kTextMargin = 8;
constexpr int kChevronSize = 12;
constexpr int kTrackThickness = 4;
constexpr int kFullyRound = 1 << 16;

// What every painter asks of its control.
struct Look : ControlPaint {
  explicit Look(const ControlPaint& control) : ControlPaint(control) {}

  int Scale(int dips) const { return context.Scale(dips); }
  COLORREF TextColor() const { return enabled ? theme.TextColor() : theme.DisabledTextColor(); }
  COLORREF OutlineColor() const {
    return !enabled ? theme.BorderColor() : hot ? theme.TextColor() : theme.SecondaryTextColor();
  }
  COLORREF AccentColor() const { return enabled ? Lit(theme.AccentColor()) : theme.DisabledTextColor(); }
  COLORREF Lit(COLORREF color) const { return hot ? BlendColor(color, theme.TextColor(), 0.08) : color; }
  UINT PrefixFormat() const { return cues & UISF_HIDEACCEL ? DT_HIDEPREFIX : 0; }

  void DrawFace(const RECT& rect, int radius, COLORREF fill, COLORREF outline) const {
    FillRounded(dc, rect, radius, fill);
    if (outline != fill) FrameRounded(dc, rect, radius, outline, std::max(1, context.dpi / USER_DEFAULT_SCREEN_DPI));
  }
  void DrawFocus(const RECT& rect) const {
    if (GetFocus() == window && !(cues & UISF_HIDEFOCUS)) DrawFocusRing(dc, rect, context.dpi);
  }

  HDC dc = context.dc;
  const Theme& theme = context.theme;
  HFONT font = ControlFont(window);
  DWORD style = WindowStyle(window);
  bool enabled = IsWindowEnabled(window);
  bool hot = enabled && cursor;
  LRESULT cues = SendMessageW(window, WM_QUERYUISTATE, 0, 0);
};

void PaintPushButton(const Look& look) {
  const Theme& theme = look.theme;
  const int state = Button_GetState(look.window);
  const bool is_default = look.enabled && (look.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
  const bool checked = state & BST_CHECKED;
  COLORREF fill = look.Lit(is_default ? theme.AccentColor() : checked ? theme.SelectionColor() : theme.RaisedColor());
  if (state & BST_PUSHED || !look.enabled) fill = BlendColor(fill, theme.WindowColor(), 0.4);
  look.DrawFace(look.bounds, look.Scale(kRadius), fill,
                is_default ? fill
                : checked  ? look.AccentColor()
                           : theme.BorderColor());

  const COLORREF color = is_default ? theme.OnAccentColor() : look.TextColor();
  std::wstring caption = WindowText(look.window);
  RECT text = Inset(look.bounds, look.Scale(4), 0);
  // Few fonts have the arrow that marks a menu button.
  if (caption.ends_with(L'⌄')) {
    caption = std::wstring(TrimText(caption.substr(0, caption.size() - 1)));
    TakeRight(text, look.Scale(4));
    DrawGlyph(look.dc, Glyph::kChevronDown, TakeRight(text, look.Scale(kChevronSize)), color);
  }
  const HFONT font =
      look.font == look.context.fonts.body ? SelectFittingFont(look.context.fonts, caption, Width(text)) : look.font;
  DrawTextClippedRaw(look.dc, caption, text, {font, color, (kLineCenter & ~DT_NOPREFIX) | look.PrefixFormat()});
  look.DrawFocus(look.bounds);
}

// Beside a check box, a radio button or a switch, with the focus around both.
void PaintCaption(const Look& look, int indent) {
  const std::wstring caption = WindowText(look.window);
  RECT text = look.bounds;
  TakeLeft(text, look.Scale(indent));
  const UINT format =
      look.PrefixFormat() | (look.style & BS_MULTILINE ? DT_WORDBREAK : DT_SINGLELINE | DT_END_ELLIPSIS);
  const SIZE size = MeasureText(look.font, caption, Width(text), format);
  DrawTextClippedRaw(look.dc, caption, CenteredIn(text, Width(text), std::min<int>(size.cy, Height(text))),
                     {look.font, look.TextColor(), format});
  RECT focus = look.bounds;
  look.DrawFocus(TakeLeft(focus, look.Scale(indent) + (caption.empty() ? -look.Scale(4) : size.cx + look.Scale(6))));
}

RECT MarkRect(const Look& look, int width, int height) {
  RECT rest = Offset(look.bounds, look.Scale(3), 0);
  return CenteredIn(TakeLeft(rest, look.Scale(width)), look.Scale(width), look.Scale(height));
}

void DrawCheckMark(const Look& look, const RECT& box, int check, bool radio) {
  const int radius = radio ? kFullyRound : look.Scale(kRadius);
  const COLORREF mark = look.theme.OnAccentColor();
  if (check == BST_UNCHECKED) {
    look.DrawFace(box, radius, look.Lit(look.theme.FieldColor()), look.OutlineColor());
  } else {
    FillRounded(look.dc, box, radius, look.AccentColor());
    if (radio || check == BST_INDETERMINATE) {
      FillRounded(look.dc, Inset(box, look.Scale(4), look.Scale(radio ? 4 : 7)), kFullyRound, mark);
    } else {
      DrawGlyph(look.dc, Glyph::kCheck, box, mark);
    }
  }
}

void PaintCheckOrRadio(const Look& look, bool radio) {
  DrawCheckMark(look, MarkRect(look, kCheckBoxSize, kCheckBoxSize), Button_GetCheck(look.window), radio);
  PaintCaption(look, kCheckCaptionIndent);
}

std::wstring DropDownItemText(HWND drop_down, int index) {
  const int length = ComboBox_GetLBTextLen(drop_down, index);
  std::wstring text(std::max(length, 0), L'\0');
  if (length > 0) ComboBox_GetLBText(drop_down, index, text.data());
  return text;
}

void DrawSortArrow(HDC dc, const RECT& rect, bool up, COLORREF color) {
  AlphaMask mask(Width(rect), Height(rect));
  const float width = Width(rect), height = Height(rect);
  mask.AddShape({0, 0, width, height}, [&](MaskPoint point) {
    const float from_tip = up ? point.y : height - point.y;
    return std::abs(point.x - width / 2) - from_tip / height * width / 2;
  });
  DrawMask(dc, mask, {rect.left, rect.top}, color);
}

void PaintHeaderItem(const Look& look, int index, RECT rect) {
  wchar_t title[256] = {};
  HDITEMW item{.mask = HDI_TEXT | HDI_FORMAT, .pszText = title, .cchTextMax = std::size(title)};
  Header_GetItem(look.window, index, &item);
  if (look.hot && look.style & HDS_BUTTONS && Contains(rect, *look.cursor))
    FillSolid(look.dc, rect, look.theme.HoverColor());
  FillSolid(look.dc, Inset(TakeRight(rect, 1), 0, look.Scale(5)), look.theme.BorderColor());

  const bool sorted = item.fmt & (HDF_SORTUP | HDF_SORTDOWN);
  TakeLeft(rect, look.Scale(6));
  TakeRight(rect, look.Scale(sorted ? 2 : 5));
  if (sorted) {
    const RECT arrow = TakeRight(rect, look.Scale(14));
    DrawSortArrow(look.dc, CenteredIn(arrow, look.Scale(8), look.Scale(5)), item.fmt & HDF_SORTUP,
                  look.theme.AccentColor());
  }
  const int justify = item.fmt & HDF_JUSTIFYMASK;
  DrawTextClipped(look.dc, item.pszText, rect,
                  {look.font, sorted ? look.theme.TextColor() : look.theme.SecondaryTextColor(),
                   justify == HDF_RIGHT    ? kLineRight
                   : justify == HDF_CENTER ? kLineCenter
                                           : kLineLeft});
}

RECT MarqueeRect(const RECT& track) {
  constexpr ULONGLONG kSweepMs = 1600;
  const int length = Width(track) / 3;
  const int left = track.left - length + MulDiv(Width(track) + length, GetTickCount64() % kSweepMs, kSweepMs);
  return {std::max<LONG>(left, track.left), track.top, std::min<LONG>(left + length, track.right), track.bottom};
}

}  // namespace

HFONT ControlFont(HWND control) {
  const HFONT font = GetWindowFont(control);
  return font ? font : CreateUiFonts(WindowDpi(control)).body;
}

void PaintButton(const ControlPaint& control) {
  const Look look(control);
  const DWORD type = look.style & BS_TYPEMASK;
  if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || look.style & BS_PUSHLIKE) return PaintPushButton(look);
  PaintCheckOrRadio(look, type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON);
}

void PaintToggleSwitch(const ControlPaint& control) {
  const Look look(control);
  const bool on = Button_GetCheck(look.window) == BST_CHECKED;
  RECT track = MarkRect(look, 36, 18);
  look.DrawFace(track, kFullyRound, on ? look.AccentColor() : look.Lit(look.theme.FieldColor()),
                on ? look.AccentColor() : look.OutlineColor());
  const RECT end = on ? TakeRight(track, Height(track)) : TakeLeft(track, Height(track));
  const int margin = look.Scale(on || look.hot ? 3 : 4);
  FillRounded(look.dc, Inset(end, margin, margin), kFullyRound, on ? look.theme.OnAccentColor() : look.OutlineColor());
  PaintCaption(look, kToggleCaptionIndent);
}

void PaintDropDown(const ControlPaint& control) {
  const Look look(control);
  const bool open = ComboBox_GetDroppedState(look.window);
  RECT rest = look.bounds;
  look.DrawFace(rest, look.Scale(kRadius), look.Lit(look.theme.RaisedColor()),
                open ? look.theme.AccentColor() : look.theme.BorderColor());
  rest = Inset(rest, look.Scale(kTextMargin), 0);
  DrawGlyph(look.dc, Glyph::kChevronDown, TakeRight(rest, look.Scale(kChevronSize)), look.TextColor());
  DrawTextClippedRaw(look.dc, DropDownItemText(look.window, ComboBox_GetCurSel(look.window)), rest,
                     {look.font, look.TextColor()});
  if (!open) look.DrawFocus(look.bounds);
}

void PaintDropDownItem(HWND drop_down, const DRAWITEMSTRUCT& item) {
  const Theme& theme = CurrentTheme();
  const int dpi = WindowDpi(drop_down);
  const BufferedDc dc(item.hDC, item.rcItem);
  FillSolid(dc.Get(), item.rcItem, theme.RaisedColor());
  if (item.itemState & ODS_SELECTED) {
    FillRounded(dc.Get(), Inset(item.rcItem, ScaleForDpi(2, dpi), 1), ScaleForDpi(kRadius, dpi),
                theme.SelectionColor());
  }
  DrawTextClippedRaw(dc.Get(), DropDownItemText(drop_down, static_cast<int>(item.itemID)),
                     Inset(item.rcItem, ScaleForDpi(kTextMargin, dpi), 0), {ControlFont(drop_down), theme.TextColor()});
}

void PaintTrackBar(const ControlPaint& control) {
  const Look look(control);
  RECT channel{}, thumb{};
  SendMessageW(look.window, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
  SendMessageW(look.window, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
  RECT track =
      CenteredIn({channel.left, thumb.top, channel.right, thumb.bottom}, Width(channel), look.Scale(kTrackThickness));
  FillRounded(look.dc, track, kFullyRound, look.theme.BorderColor());
  FillRounded(look.dc, TakeLeft(track, Center(thumb).x - track.left), kFullyRound, look.AccentColor());

  const int size = std::min(look.Scale(18), Height(thumb));
  const RECT knob = CenteredIn(thumb, size, size);
  const int margin = look.Scale(look.hot ? 3 : 4);
  look.DrawFace(knob, kFullyRound, look.theme.RaisedColor(), look.theme.BorderColor());
  FillRounded(look.dc, Inset(knob, margin, margin), kFullyRound, look.AccentColor());
  look.DrawFocus(look.bounds);
}

void PaintProgressBar(const ControlPaint& control) {
  const Look look(control);
  RECT track = CenteredIn(look.bounds, Width(look.bounds), std::min(look.Scale(6), Height(look.bounds)));
  FillRounded(look.dc, track, kFullyRound, look.theme.BorderColor());
  PBRANGE range{};
  SendMessageW(look.window, PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&range));
  const int done = static_cast<int>(SendMessageW(look.window, PBM_GETPOS, 0, 0)) - range.iLow;
  const RECT bar = look.style & PBS_MARQUEE ? MarqueeRect(track)
                                            : TakeLeft(track, MulDiv(Width(track), done, range.iHigh - range.iLow));
  FillRounded(look.dc, bar, kFullyRound, look.theme.AccentColor());
}

void PaintListHeader(const ControlPaint& control) {
  const Look look(control);
  RECT rest = look.bounds;
  FillSolid(look.dc, rest, look.theme.WindowColor());
  for (int index = 0, count = Header_GetItemCount(look.window); index < count; ++index) {
    RECT rect{};
    if (Header_GetItemRect(look.window, index, &rect) && !IsEmpty(rect)) PaintHeaderItem(look, index, rect);
  }
  FillSolid(look.dc, TakeBottom(rest, 1), look.theme.BorderColor());
}

void PaintFieldFrame(const ControlPaint& control) {
  const Look look(control);
  // Read-only and disabled boxes take the colours of a label.
  const bool as_label = !look.enabled || (HasWindowClass(look.window, WC_EDITW) && look.style & ES_READONLY);
  look.DrawFace(look.bounds, look.Scale(kRadius), as_label ? look.theme.WindowColor() : look.theme.FieldColor(),
                GetFocus() == look.window ? look.theme.AccentColor() : look.theme.BorderColor());
}

void PaintCheckBox(const PaintContext& context, HWND owner, const RECT& box, bool checked) {
  const Look look(ControlPaint{context, owner, box});
  DrawCheckMark(look, box, checked ? BST_CHECKED : BST_UNCHECKED, false);
}

}  // namespace zorv::host
