#include "host/render/controls.h"

#include <commctrl.h>
#include <dwmapi.h>
#include <uxtheme.h>
#include <windowsx.h>

#include <map>

#include "host/render/control_painting.h"
#include "host/render/gdi.h"
#include "host/render/rect.h"
#include "host/render/scroll_bars.h"

namespace zorv::host {
namespace {

constexpr wchar_t kAdoptedProperty[] = L"ZORV.Themed";
constexpr wchar_t kToggleProperty[] = L"ZORV.Toggle";

constexpr int kDropDownHeight = 28;
constexpr int kDropDownItemHeight = 26;
constexpr UINT_PTR kMarqueeTimer = 0x5A4D;
constexpr UINT kMarqueeFrameMs = 33;

// Windows 10 refuses the two colours, and keeps its own.
constexpr DWORD kDwmUseImmersiveDarkMode = 20;
constexpr DWORD kDwmBorderColor = 34;
constexpr DWORD kDwmCaptionColor = 35;
constexpr DWORD kDwmTextColor = 36;

// Controls use the brush at once and do not keep it.
HBRUSH SolidBrush(COLORREF color) {
  constexpr std::size_t kMostBrushes = 32;
  static std::map<COLORREF, platform::OwnedBrush> brushes;
  if (brushes.size() > kMostBrushes) brushes.clear();
  platform::OwnedBrush& brush = brushes[color];
  if (!brush) brush.Reset(CreateSolidBrush(color));
  return brush.Get();
}

LRESULT AnswerColors(const Message& message, COLORREF background) {
  const auto dc = reinterpret_cast<HDC>(message.wParam);
  const bool enabled = !(WindowStyle(reinterpret_cast<HWND>(message.lParam)) & WS_DISABLED);
  SetTextColor(dc, enabled ? CurrentTheme().TextColor() : CurrentTheme().DisabledTextColor());
  SetBkColor(dc, background);
  return reinterpret_cast<LRESULT>(SolidBrush(background));
}

// The parent says what lies behind a control, as it would for a label.
void PaintParentBackground(HWND control, HDC dc, const RECT& rect) {
  const HBRUSH brush = FORWARD_WM_CTLCOLORSTATIC(GetParent(control), dc, control, SendMessageW);
  if (!brush || brush == GetSysColorBrush(COLOR_BTNFACE) || brush == GetSysColorBrush(COLOR_WINDOW)) {
    return FillSolid(dc, rect, CurrentTheme().WindowColor());
  }
  FillRect(dc, &rect, brush);
}

// After these a control looks different, and may have painted its standard self without waiting for WM_PAINT.
bool ChangesLook(const Message& message) {
  switch (message.id) {
    case WM_SETTEXT:
    case WM_ENABLE:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_UPDATEUISTATE:
    case WM_SETFONT:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_MOUSEWHEEL:
    case WM_CAPTURECHANGED:
    case WM_COMMAND:
    case BM_SETCHECK:
    case BM_SETSTATE:
    case BM_SETSTYLE:
    case CB_SETCURSEL:
    case CB_RESETCONTENT:
    case CB_SHOWDROPDOWN:
      return true;
    default:
      return false;
  }
}

// Keeps the control's behaviour, and replaces its painting.
class PaintedControl {
 public:
  explicit PaintedControl(ControlPainter painter) : painter_(painter) {}

  MessageResult operator()(const Message& message) {
    const HWND window = message.window;
    switch (message.id) {
      case WM_ERASEBKGND:
        return TRUE;
      case WM_PAINT:
        // What the control invalidated suits its own look, not ours.
        InvalidateRect(window, nullptr, FALSE);
        Paint(window, ScopedPaint(window).Dc());
        return 0;
      case WM_PRINTCLIENT:
        Paint(window, reinterpret_cast<HDC>(message.wParam));
        return 0;
      case WM_SIZE:
        InvalidateRect(window, nullptr, FALSE);
        return std::nullopt;
      case WM_MOUSEMOVE:
        NoteCursor(window, message.Point());
        return std::nullopt;
      case WM_MOUSELEAVE:
        cursor_.reset();
        InvalidateRect(window, nullptr, FALSE);
        return std::nullopt;
      default:
        return ChangesLook(message) ? MessageResult(CallDefaultAndRepaint(message)) : std::nullopt;
    }
  }

 private:
  static LRESULT CallDefaultAndRepaint(const Message& message) {
    const LRESULT result = CallDefault(message);
    RedrawWindow(message.window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    return result;
  }

  void NoteCursor(HWND window, POINT point) {
    if (!cursor_) {
      TRACKMOUSEEVENT tracking{sizeof(tracking), TME_LEAVE, window};
      TrackMouseEvent(&tracking);
    }
    if (!cursor_ || painter_ == PaintListHeader) InvalidateRect(window, nullptr, FALSE);
    cursor_ = point;
  }

  void Paint(HWND window, HDC target) const {
    const RECT bounds = ClientRect(window);
    const BufferedDc dc(target, bounds);
    PaintParentBackground(window, dc.Get(), bounds);
    painter_({{dc.Get(), WindowDpi(window)}, window, bounds, cursor_});
  }

  ControlPainter painter_;
  std::optional<POINT> cursor_;
};

void SizeDropDown(HWND drop_down) {
  const int dpi = WindowDpi(drop_down);
  constexpr int kClosedBox = -1;
  const int frame =
      Height(WholeRect(drop_down)) - static_cast<int>(SendMessageW(drop_down, CB_GETITEMHEIGHT, kClosedBox, 0));
  ComboBox_SetItemHeight(drop_down, kClosedBox,
                         ScaleForDpi(kDropDownHeight, dpi) - std::clamp(frame, 0, ScaleForDpi(8, dpi)));
  ComboBox_SetItemHeight(drop_down, 0, ScaleForDpi(kDropDownItemHeight, dpi));
}

// The list speaks to its drop-down, which would pass these on to the parent.
MessageResult HandleDropDownList(const Message& message) {
  // Laying itself out anew, a drop-down hides its open list, which keeps the mouse: every click after it would be
  // lost. Closed first, the list lets go.
  if ((message.id == WM_SETFONT || message.id == CB_SETITEMHEIGHT) && ComboBox_GetDroppedState(message.window)) {
    ComboBox_ShowDropdown(message.window, FALSE);
  }
  switch (message.id) {
    case WM_CTLCOLORLISTBOX:
      return AnswerColors(message, CurrentTheme().RaisedColor());
    case WM_DRAWITEM:
      PaintDropDownItem(message.window, message.Data<DRAWITEMSTRUCT>());
      return TRUE;
    case WM_SETFONT:
      CallDefault(message);
      SizeDropDown(message.window);
      return 0;
    default:
      return std::nullopt;
  }
}

MessageResult HandleMarquee(const Message& message) {
  if (message.id == PBM_SETMARQUEE) {
    if (message.wParam) return SetTimer(message.window, kMarqueeTimer, kMarqueeFrameMs, nullptr) != 0;
    KillTimer(message.window, kMarqueeTimer);
    return TRUE;
  }
  if (message.id != WM_TIMER || message.wParam != kMarqueeTimer) return std::nullopt;
  return InvalidateRect(message.window, nullptr, FALSE);
}

// The frame's thickness. That of a one-line edit box also centres the text.
SIZE FieldMargin(HWND field, int height) {
  const int dpi = WindowDpi(field);
  if (!HasWindowClass(field, WC_EDITW)) return {ScaleForDpi(2, dpi), ScaleForDpi(2, dpi)};
  if (WindowStyle(field) & ES_MULTILINE) return {ScaleForDpi(4, dpi), ScaleForDpi(4, dpi)};
  return {ScaleForDpi(6, dpi), std::max(1, (height - TextMetricsOf(ControlFont(field)).height) / 2)};
}

void RecalculateFrame(HWND window) {
  SetWindowPos(window, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void PaintFrameOfField(HWND field) {
  const RECT whole = WholeRect(field);
  const SIZE margin = FieldMargin(field, Height(whole));
  const RECT inside = Inset(whole, margin.cx, margin.cy);
  const WindowDc target(field, WindowDc::kWithFrame);
  const ScopedDcState state(target.Get());
  ExcludeClipRect(target.Get(), inside.left, inside.top, inside.right, inside.bottom);
  const BufferedDc dc(target.Get(), whole);
  PaintParentBackground(field, dc.Get(), whole);
  PaintFieldFrame({{dc.Get(), WindowDpi(field)}, field, whole});
}

MessageResult HandleFieldFrame(const Message& message) {
  switch (message.id) {
    case WM_NCCALCSIZE: {
      RECT& rect = message.Data<RECT>();
      const SIZE margin = FieldMargin(message.window, Height(rect));
      if (const RECT inside = Inset(rect, margin.cx, margin.cy); !IsEmpty(inside)) rect = inside;
      return std::nullopt;
    }
    case WM_NCHITTEST: {
      const LRESULT hit = CallDefault(message);
      return hit == HTNOWHERE || hit == HTBORDER ? HTCLIENT : hit;
    }
    case WM_SETFONT:
      CallDefault(message);
      RecalculateFrame(message.window);
      return 0;
    case WM_NCPAINT:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE: {
      const LRESULT result = CallDefault(message);
      PaintFrameOfField(message.window);
      return result;
    }
    default:
      return std::nullopt;
  }
}

void ReplaceSunkenEdge(HWND field) {
  const LONG ex_style = GetWindowLongW(field, GWL_EXSTYLE);
  if (!(ex_style & WS_EX_CLIENTEDGE)) return;
  SetWindowLongW(field, GWL_EXSTYLE, ex_style & ~WS_EX_CLIENTEDGE);
  SubclassWindow(field, HandleFieldFrame);
  RecalculateFrame(field);
}

ControlPainter ChoosePainter(HWND control) {
  const DWORD style = WindowStyle(control);
  if (HasWindowClass(control, WC_BUTTONW)) {
    if ((style & BS_TYPEMASK) == BS_OWNERDRAW || (style & BS_TYPEMASK) == BS_GROUPBOX) return nullptr;
    return GetPropW(control, kToggleProperty) ? PaintToggleSwitch : PaintButton;
  }
  if (HasWindowClass(control, WC_COMBOBOXW) && (style & CBS_DROPDOWNLIST) == CBS_DROPDOWNLIST) return PaintDropDown;
  if (HasWindowClass(control, TRACKBAR_CLASSW) && !(style & TBS_VERT)) return PaintTrackBar;
  if (HasWindowClass(control, PROGRESS_CLASSW)) return PaintProgressBar;
  if (HasWindowClass(control, WC_HEADERW)) return PaintListHeader;
  return nullptr;
}

// Once for each control.
void Adopt(HWND control) {
  if (GetPropW(control, kAdoptedProperty)) return;
  SetPropW(control, kAdoptedProperty, control);
  const ControlPainter painter = ChoosePainter(control);
  if (!painter) {
    ReplaceSunkenEdge(control);
    return ThemeScrollBars(control);
  }
  // Without a visual style there is no fading from one state to the next, which would paint past us.
  if (painter != PaintListHeader) SetWindowTheme(control, L"", L"");
  if (painter == PaintProgressBar) {
    SetWindowLongW(control, GWL_EXSTYLE, GetWindowLongW(control, GWL_EXSTYLE) & ~WS_EX_STATICEDGE);
    RecalculateFrame(control);
    SubclassWindow(control, HandleMarquee);
  }
  if (painter == PaintDropDown) {
    SubclassWindow(control, HandleDropDownList);
    SizeDropDown(control);
  }
  SubclassWindow(control, PaintedControl(painter));
}

void ApplyVisualStyle(HWND window) {
  SetWindowTheme(window, CurrentTheme().UsesDarkChrome() ? L"DarkMode_Explorer" : L"Explorer", nullptr);
}

// A list's own check boxes keep the light system look whatever its colours; ours replace them, unchecked then
// checked. Our painting leaves alpha in some pixels, which a 32-bit image list would take for transparency.
void ThemeListCheckBoxes(HWND list) {
  const WindowDc screen(nullptr);
  const platform::OwnedDc dc(CreateCompatibleDC(screen.Get()));
  const PaintContext context{dc.Get(), WindowDpi(list)};
  const int size = context.Scale(kCheckBoxSize);
  const COLORREF background = context.theme.FieldColor();
  const platform::OwnedBitmap strip(CreateCompatibleBitmap(screen.Get(), 2 * size, size));
  if (!dc || !strip) return;
  {
    const ScopedSelect selected(dc.Get(), strip.Get());
    FillSolid(dc.Get(), RectAt(0, 0, 2 * size, size), background);
    for (const bool checked : {false, true}) {
      PaintCheckBox(context, list, RectAt(checked ? size : 0, 0, size, size), checked);
    }
  }
  const HIMAGELIST images = ImageList_Create(size, size, ILC_COLOR24 | ILC_MASK, 2, 0);
  if (!images) return;
  ImageList_AddMasked(images, strip.Get(), background);
  // The list destroys the image list that it is given, and hands back the one that it made.
  const platform::Owned<HIMAGELIST, ImageList_Destroy> previous(ListView_SetImageList(list, images, LVSIL_STATE));
}

void ColorListView(HWND list) {
  ListView_SetBkColor(list, CurrentTheme().FieldColor());
  ListView_SetTextBkColor(list, CurrentTheme().FieldColor());
  ListView_SetTextColor(list, CurrentTheme().TextColor());
  if (const HWND header = ListView_GetHeader(list)) Adopt(header);
  if (ListView_GetExtendedListViewStyle(list) & LVS_EX_CHECKBOXES) ThemeListCheckBoxes(list);
}

// A list makes its header as late as the first column.
MessageResult AdoptLateHeader(const Message& message) {
  if (message.id != LVM_INSERTCOLUMNW) return std::nullopt;
  const LRESULT result = CallDefault(message);
  if (const HWND header = ListView_GetHeader(message.window)) Adopt(header);
  return result;
}

BOOL CALLBACK ThemeControl(HWND control, LPARAM) {
  const bool is_list_view = HasWindowClass(control, WC_LISTVIEWW);
  if (is_list_view && !GetPropW(control, kAdoptedProperty)) SubclassWindow(control, AdoptLateHeader);
  Adopt(control);
  if (is_list_view) ColorListView(control);
  if (is_list_view || HasWindowClass(control, WC_LISTBOXW) || HasWindowClass(control, WC_EDITW))
    ApplyVisualStyle(control);
  if (COMBOBOXINFO parts{sizeof(parts)}; HasWindowClass(control, WC_COMBOBOXW) && GetComboBoxInfo(control, &parts)) {
    ApplyVisualStyle(parts.hwndList);
  }
  return TRUE;
}

void ApplyFrameColors(HWND window, COLORREF caption, COLORREF text, COLORREF border) {
  const BOOL dark = CurrentTheme().UsesDarkChrome();
  DwmSetWindowAttribute(window, kDwmUseImmersiveDarkMode, &dark, sizeof(dark));
  DwmSetWindowAttribute(window, kDwmCaptionColor, &caption, sizeof(caption));
  DwmSetWindowAttribute(window, kDwmTextColor, &text, sizeof(text));
  DwmSetWindowAttribute(window, kDwmBorderColor, &border, sizeof(border));
}

constexpr wchar_t kThemedTooltipProperty[] = L"ZORV.ThemedTooltip";

void ColorTooltip(HWND tooltip) {
  const Theme& theme = CurrentTheme();
  SetWindowTheme(tooltip, L"", L"");  // a styled tooltip ignores its colours
  SendMessageW(tooltip, TTM_SETTIPBKCOLOR, theme.RaisedColor(), 0);
  SendMessageW(tooltip, TTM_SETTIPTEXTCOLOR, theme.TextColor(), 0);
  ApplyFrameColors(tooltip, theme.RaisedColor(), theme.TextColor(), theme.BorderColor());
  RedrawWindow(tooltip, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
}

// The system draws a tooltip's border in its own colour, which is light beside a dark theme, so the theme's goes over
// it. A tooltip is a window of its own, which no layout reaches, so it follows a change of theme itself.
MessageResult HandleThemedTooltip(const Message& message) {
  if (message.id == ThemeChangedMessage()) {
    ColorTooltip(message.window);
    return 0;
  }
  if (message.id != WM_NCPAINT) return std::nullopt;
  const LRESULT result = CallDefault(message);
  const WindowDc frame(message.window, WindowDc::kWithFrame);
  FrameSolid(frame.Get(), WholeRect(message.window), CurrentTheme().BorderColor());
  return result;
}

void ThemeTooltip(HWND tooltip) {
  if (!GetPropW(tooltip, kThemedTooltipProperty) && SetPropW(tooltip, kThemedTooltipProperty, tooltip))
    SubclassWindow(tooltip, HandleThemedTooltip);
  ColorTooltip(tooltip);
}

struct ControlRecipe {
  const wchar_t* className;
  DWORD style;
  DWORD exStyle = 0;
};

constexpr ControlRecipe RecipeFor(ControlKind kind) {
  switch (kind) {
    case ControlKind::kLabel:
      return {WC_STATICW, SS_LEFT};
    case ControlKind::kButton:
      return {WC_BUTTONW, WS_TABSTOP | BS_PUSHBUTTON};
    case ControlKind::kDefaultButton:
      return {WC_BUTTONW, WS_TABSTOP | BS_DEFPUSHBUTTON};
    case ControlKind::kCheckBox:
    case ControlKind::kToggle:
      return {WC_BUTTONW, WS_TABSTOP | BS_AUTOCHECKBOX};
    case ControlKind::kRadio:
      return {WC_BUTTONW, BS_AUTORADIOBUTTON};
    case ControlKind::kEdit:
      return {WC_EDITW, WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE};
    case ControlKind::kMultilineEdit:
      return {WC_EDITW, WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, WS_EX_CLIENTEDGE};
    case ControlKind::kDropDown:
      return {WC_COMBOBOXW, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS};
    case ControlKind::kTrackBar:
      return {TRACKBAR_CLASSW, WS_TABSTOP | TBS_HORZ | TBS_BOTH | TBS_NOTICKS};
    case ControlKind::kProgressBar:
      return {PROGRESS_CLASSW, 0};
    case ControlKind::kListBox:
      return {WC_LISTBOXW, WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT,
              WS_EX_CLIENTEDGE};
    case ControlKind::kListView:
      return {WC_LISTVIEWW, WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS, WS_EX_CLIENTEDGE};
  }
}

}  // namespace

void ApplyDarkModeToWindow(HWND window) {
  if (!window) return;
  if (HasWindowClass(window, TOOLTIPS_CLASSW)) return ThemeTooltip(window);
  if (WindowStyle(window) & WS_CHILD) {
    ThemeControl(window, 0);
  } else {
    ApplyDialogFrameColors(window);
    ApplyVisualStyle(window);
  }
  EnumChildWindows(window, ThemeControl, 0);
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

void ApplyMainFrameColors(HWND window, bool active) {
  const Theme& theme = CurrentTheme();
  ApplyFrameColors(window, theme.PanelBackgroundColor(), active ? theme.TextColor() : theme.SecondaryTextColor(),
                   active ? BlendColor(theme.BorderColor(), theme.AccentColor(), 0.4) : theme.BorderColor());
}

void ApplyDialogFrameColors(HWND window) {
  const Theme& theme = CurrentTheme();
  ApplyFrameColors(window, theme.WindowColor(), theme.TextColor(), theme.BorderColor());
}

MessageResult DarkControlColors(const Message& message) {
  switch (message.id) {
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
      return AnswerColors(message, CurrentTheme().FieldColor());
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
      return AnswerColors(message, CurrentTheme().WindowColor());
    default:
      return std::nullopt;
  }
}

WindowOptions ControlOptions(ControlKind kind, int id, std::wstring_view english, DWORD more_style) {
  const ControlRecipe recipe = RecipeFor(kind);
  return {.className = recipe.className,
          .title = english,
          .style = WS_CHILD | WS_CLIPSIBLINGS | recipe.style | more_style,
          .exStyle = recipe.exStyle,
          .id = id};
}

HWND CreateControl(HWND parent, ControlKind kind, int id, std::wstring_view english, DWORD more_style) {
  WindowOptions options = ControlOptions(kind, id, english, more_style | WS_VISIBLE);
  options.parent = parent;
  const HWND control = CreateWindowTranslated(options);
  if (!control) return nullptr;
  if (kind == ControlKind::kToggle) SetPropW(control, kToggleProperty, control);
  SetControlFont(control, CreateUiFonts(WindowDpi(parent)).body);
  ThemeControl(control, 0);
  return control;
}

HWND CreateToggleSwitch(HWND parent, std::wstring_view english_caption, int id, DWORD style) {
  const HWND toggle = CreateControl(parent, ControlKind::kToggle, id, english_caption, style);
  if (!(style & WS_TABSTOP)) SetWindowLongW(toggle, GWL_STYLE, static_cast<LONG>(WindowStyle(toggle) & ~WS_TABSTOP));
  return toggle;
}

int IdealControlWidth(HWND control) {
  const DWORD style = WindowStyle(control);
  const DWORD type = style & BS_TYPEMASK;
  const bool is_push = type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || style & BS_PUSHLIKE;
  constexpr int kFocusRoom = 6;
  const int margin = !HasWindowClass(control, WC_BUTTONW) ? 0
                     : GetPropW(control, kToggleProperty) ? kToggleCaptionIndent + kFocusRoom
                     : is_push                            ? 2 * kButtonCaptionMargin
                                                          : kCheckCaptionIndent + kFocusRoom;
  return MeasureText(ControlFont(control), WindowText(control), 0, DT_SINGLELINE).cx +
         ScaleForDpi(margin, WindowDpi(control));
}

void DrawFocusRing(HDC dc, const RECT& rect, int dpi) {
  FrameRounded(dc, rect, ScaleForDpi(4, dpi), CurrentTheme().TextColor(),
               std::max(1, dpi * 3 / 2 / USER_DEFAULT_SCREEN_DPI));
}

}  // namespace zorv::host
