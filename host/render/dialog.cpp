#include "host/render/dialog.h"

#include <windowsx.h>

#include <algorithm>

#include "host/render/gdi.h"
#include "host/render/rect.h"
#include "platform/late_bound.h"
#include "resources/resource_ids.h"

namespace zorv::host {
namespace {

constexpr int kOpenListHeight = 320;

// No menu, the standard class, no title and no controls.
struct alignas(DWORD) EmptyTemplate {
  DLGTEMPLATE header;
  WORD menu = 0, windowClass = 0, title = 0;
};

EmptyTemplate MakeTemplate(const DialogOptions& options) {
  const DWORD frame = options.resizable ? WS_THICKFRAME | WS_MAXIMIZEBOX : DS_MODALFRAME;
  return {{.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN | frame,
           .dwExtendedStyle = options.exStyle,
           .cx = 1,
           .cy = 1}};
}

// Windows would scale the controls by the template's font, and ours has none.
void TakeOverDpiChanges(HWND dialog) {
  constexpr int kDisableAll = 1;
  static const auto set_behavior =
      platform::FindSystemExport<BOOL WINAPI(HWND, int, int)>(L"user32.dll", "SetDialogDpiChangeBehavior");
  if (set_behavior) set_behavior(dialog, kDisableAll, kDisableAll);
}

void ApplyAnchor(Anchor anchor, int growth, LONG& start, LONG& end) {
  if (anchor == Anchor::kEnd) start += growth;
  if (anchor != Anchor::kStart) end += growth;
}

}  // namespace

Dialog::Dialog(const DialogOptions& options, MessageHandler handler)
    : title_(options.title),
      controls_(options.controls.begin(), options.controls.end()),
      options_(options),
      handler_(std::move(handler)) {
  options_.title = {};
  options_.controls = {};
}

Dialog::~Dialog() {
  // Whoever owns the dialog is half destroyed by now.
  handler_ = {};
  on_close_ = {};
  commands_.clear();
  if (window_) DestroyWindow(window_);
}

int Dialog::RunModal(HWND owner) {
  if (window_) return kNotShown;
  modal_ = true;
  const EmptyTemplate empty = MakeTemplate(options_);
  const INT_PTR result = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), &empty.header, owner, DialogProc,
                                                 reinterpret_cast<LPARAM>(this));
  return static_cast<int>(result);
}

bool Dialog::Show(HWND owner) {
  if (!window_) {
    modal_ = false;
    const EmptyTemplate empty = MakeTemplate(options_);
    CreateDialogIndirectParamW(GetModuleHandleW(nullptr), &empty.header, owner, DialogProc,
                               reinterpret_cast<LPARAM>(this));
  }
  if (!window_) return false;
  ShowWindow(window_, IsIconic(window_) ? SW_RESTORE : SW_SHOW);
  SetForegroundWindow(window_);
  return true;
}

void Dialog::Close(int result) {
  if (!window_) return;
  if (modal_) {
    EndDialog(window_, result);
  } else {
    DestroyWindow(window_);
  }
}

void Dialog::Enable(int id, bool enabled) {
  // A disabled control that keeps the focus swallows every key.
  if (!enabled && GetFocus() == Item(id)) SendMessageW(window_, WM_NEXTDLGCTL, 0, FALSE);
  EnableWindow(Item(id), enabled);
}

void Dialog::Focus(int id) { SendMessageW(window_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Item(id)), TRUE); }

void Dialog::SetChoices(int id, std::span<const std::wstring> texts, int chosen) {
  ComboBox_ResetContent(Item(id));
  for (const std::wstring& text : texts) ComboBox_AddString(Item(id), text.c_str());
  SetChoice(id, chosen);
}

int Dialog::Choice(int id) const { return ComboBox_GetCurSel(Item(id)); }
void Dialog::SetChoice(int id, int index) { ComboBox_SetCurSel(Item(id), index); }

void Dialog::Retranslate() {
  if (!window_) return;
  SetWindowTextTranslated(window_, title_);
  for (std::size_t i = 0; i < windows_.size(); ++i) {
    const DialogControl& control = controls_[i];
    const bool typed_into = control.kind == ControlKind::kEdit || control.kind == ControlKind::kMultilineEdit;
    if (control.text && *control.text && !typed_into) SetWindowTextTranslated(windows_[i], control.text);
  }
  ApplyFonts();
  Layout();
}

INT_PTR CALLBACK Dialog::DialogProc(HWND window, UINT id, WPARAM, LPARAM lparam) {
  if (id != WM_INITDIALOG) return FALSE;
  auto& dialog = *reinterpret_cast<Dialog*>(lparam);
  try {
    dialog.Initialize(window);
  } catch (...) {
    dialog.Close(kNotShown);
  }
  return FALSE;  // the focus is set
}

void Dialog::Initialize(HWND window) {
  window_ = window;
  TakeOverDpiChanges(window);
  SetWindowTextTranslated(window, title_);
  if (options_.resizable) {
    const HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_APPLICATION_ICON));
    SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  }
  // Twice: only on its monitor does the window know its DPI.
  PlaceOverOwner();
  PlaceOverOwner();
  SubclassWindow(window, [this](const Message& message) { return HandleMessage(message); });

  bool after_button = false;
  for (const DialogControl& control : controls_) {
    // The arrow keys move within a group: a set of radio buttons, or a row of push buttons.
    const bool is_button = control.kind == ControlKind::kButton || control.kind == ControlKind::kDefaultButton;
    const DWORD group = control.kind == ControlKind::kRadio || (is_button && after_button) ? 0 : WS_GROUP;
    after_button = is_button;
    windows_.push_back(
        CreateControl(window, control.kind, control.id, control.text ? control.text : L"", control.style | group));
    if (control.kind == ControlKind::kDefaultButton) SendMessageW(window, DM_SETDEFID, control.id, 0);
  }
  ApplyFonts();
  Layout();
  if (on_init_) on_init_();
  if (!window_) return;
  ApplyDarkModeToWindow(window);
  if (IsChild(window, GetFocus())) return;
  const HWND first = options_.focusId != 0 ? Item(options_.focusId) : GetNextDlgTabItem(window, nullptr, FALSE);
  if (first) SendMessageW(window, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(first), TRUE);
}

SIZE Dialog::FrameSize(SIZE client_dips) const {
  RECT frame{0, 0, ScaleForDpi(client_dips.cx, Dpi()), ScaleForDpi(client_dips.cy, Dpi())};
  AdjustWindowRectExForDpi(&frame, WindowStyle(window_), FALSE, GetWindowLongW(window_, GWL_EXSTYLE), Dpi());
  return {Width(frame), Height(frame)};
}

void Dialog::PlaceOverOwner() {
  const HWND owner = GetWindow(window_, GW_OWNER);
  MONITORINFO monitor{.cbSize = sizeof(monitor)};
  GetMonitorInfoW(MonitorFromWindow(owner ? owner : window_, MONITOR_DEFAULTTONEAREST), &monitor);
  const RECT& work = monitor.rcWork;
  RECT over = work;
  if (owner && IsWindowShowing(owner)) GetWindowRect(owner, &over);

  SIZE size = FrameSize(options_.size);
  if (options_.resizable) size = {std::min<LONG>(size.cx, Width(work)), std::min<LONG>(size.cy, Height(work))};
  const RECT centered = CenteredIn(over, size.cx, size.cy);
  PlaceWindow(window_, RectAt(std::max(work.left, std::min(centered.left, work.right - size.cx)),
                              std::max(work.top, std::min(centered.top, work.bottom - size.cy)), size.cx, size.cy));
}

void Dialog::ApplyFonts() {
  const UiFonts& fonts = CreateUiFonts(Dpi());
  for (std::size_t i = 0; i < windows_.size(); ++i) SetControlFont(windows_[i], fonts.*controls_[i].font);
}

void Dialog::Layout() {
  const RECT client = ClientRect(window_);
  const auto scale = [dpi = Dpi()](int dips) { return ScaleForDpi(dips, dpi); };
  for (std::size_t i = 0; i < windows_.size(); ++i) {
    const DialogControl& control = controls_[i];
    const DipRect& dips = control.bounds;
    if (dips.width == 0 && dips.height == 0) continue;  // left to OnLayout
    const int height = control.kind == ControlKind::kDropDown ? kOpenListHeight : dips.height;
    RECT rect = RectAt(scale(dips.x), scale(dips.y), scale(dips.width), scale(height));
    ApplyAnchor(control.horizontal, Width(client) - scale(options_.size.cx), rect.left, rect.right);
    ApplyAnchor(control.vertical, Height(client) - scale(options_.size.cy), rect.top, rect.bottom);
    PlaceWindow(windows_[i], rect);
  }
  if (on_layout_) on_layout_(client, Dpi());
  RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void Dialog::Paint(HDC target, const RECT& area) {
  const BufferedDc dc(target, area);
  const PaintContext context{dc.Get(), Dpi()};
  FillSolid(context.dc, area, context.theme.WindowColor());
  if (on_paint_) on_paint_(context, ClientRect(window_));
}

MessageResult Dialog::HandleMessage(const Message& message) {
  if (message.id == WM_DESTROY && on_close_) on_close_();
  if (message.id == WM_NCDESTROY) {
    window_ = nullptr;
    windows_.clear();
    return std::nullopt;
  }
  if (const MessageResult result = handler_ ? handler_(message) : std::nullopt) return result;
  if (message.id == ThemeChangedMessage()) ApplyDarkModeToWindow(window_);

  switch (message.id) {
    case WM_COMMAND:
      return HandleCommand(LOWORD(message.wParam), HIWORD(message.wParam));
    case WM_CLOSE:
      return HandleCommand(IDCANCEL, BN_CLICKED);
    case WM_ERASEBKGND:
      return TRUE;
    case WM_PAINT: {
      const ScopedPaint paint(window_);
      Paint(paint.Dc(), paint.Area());
      return 0;
    }
    case WM_PRINTCLIENT:
      Paint(reinterpret_cast<HDC>(message.wParam), ClientRect(window_));
      return 0;
    case WM_SIZE:
      if (message.wParam != SIZE_MINIMIZED) Layout();
      return 0;
    case WM_GETMINMAXINFO: {
      if (!options_.resizable) return std::nullopt;
      const SIZE least = FrameSize(options_.minimumSize.cx > 0 ? options_.minimumSize : options_.size);
      message.Data<MINMAXINFO>().ptMinTrackSize = {least.cx, least.cy};
      return 0;
    }
    case WM_DPICHANGED:
      ApplyFonts();
      PlaceWindow(window_, message.Data<RECT>());
      Layout();
      return 0;
    default:
      return ControlColors(message);
  }
}

MessageResult Dialog::HandleCommand(int id, UINT notification) {
  if (const auto command = commands_.find({id, notification}); command != commands_.end()) {
    // A copy, because the action may destroy the dialog.
    const Action action = command->second;
    action();
  } else if ((id == IDOK || id == IDCANCEL) && notification == BN_CLICKED) {
    Close(id);
  }
  return 0;
}

MessageResult Dialog::ControlColors(const Message& message) const {
  const MessageResult brush = DarkControlColors(message);
  if (message.id != WM_CTLCOLORSTATIC) return brush;
  const auto label = std::ranges::find(windows_, reinterpret_cast<HWND>(message.lParam));
  if (label != windows_.end() && controls_[label - windows_.begin()].secondary) {
    SetTextColor(reinterpret_cast<HDC>(message.wParam), CurrentTheme().SecondaryTextColor());
  }
  return brush;
}

}  // namespace zorv::host
