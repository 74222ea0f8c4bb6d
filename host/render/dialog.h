// The dialog built in code: a table of controls in, and a themed, translated window that follows the DPI out.
// User-interface thread only.
//
//   constexpr DialogControl kControls[] = {
//       {ControlKind::kLabel, IDC_PROMPT, N_(L"&Name:"), {16, 16, 288, 18}},
//       {ControlKind::kEdit, IDC_NAME, L"", {16, 38, 288, 28}},
//       {ControlKind::kDefaultButton, IDOK, N_(L"OK"), {120, 82, 88, 28}},
//       {ControlKind::kButton, IDCANCEL, N_(L"Cancel"), {216, 82, 88, 28}},
//   };
//   Dialog dialog({.title = N_(L"Rename"), .size = {320, 126}, .controls = kControls});
//   dialog.OnCommand(IDOK, [&] {
//     name = dialog.Text(IDC_NAME);
//     dialog.Close(IDOK);
//   });
//   dialog.RunModal(owner);
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/render/controls.h"
#include "host/render/paint_context.h"
#include "host/render/window.h"

namespace zorv::host {

struct DipRect {
  int x = 0, y = 0, width = 0, height = 0;
};

// What a control does along one axis when the dialog grows.
enum class Anchor { kStart, kEnd, kStretch };

struct DialogControl {
  ControlKind kind;
  int id;
  const wchar_t* text = L"";  // English
  DipRect bounds;
  DWORD style = 0;  // beyond that of the kind; the first of a set of radio buttons has WS_GROUP | WS_TABSTOP
  Anchor horizontal = Anchor::kStart;
  Anchor vertical = Anchor::kStart;
  HFONT UiFonts::* font = &UiFonts::body;
  bool secondary = false;  // a label in the quieter colour
};

struct DialogOptions {
  std::wstring_view title;                  // English
  SIZE size{};                              // of the client area, in DIPs
  std::span<const DialogControl> controls;  // in tab order
  bool resizable = false;
  SIZE minimumSize{};  // without one, `size`
  int focusId = 0;     // without one, the first tab stop
  DWORD exStyle = 0;
};

class Dialog {
 public:
  using Action = std::function<void()>;
  static constexpr int kNotShown = -1;

  // The handler sees the window's messages before the dialog does.
  explicit Dialog(const DialogOptions& options, MessageHandler handler = {});
  Dialog(const Dialog&) = delete;
  Dialog& operator=(const Dialog&) = delete;
  ~Dialog();

  // The controls exist, and the window is not visible yet.
  void OnInit(Action action) { on_init_ = std::move(action); }
  // A button's click. Without an action of their own, IDOK and IDCANCEL (also Escape and the close box) close.
  void OnCommand(int id, Action action) { OnCommand(id, BN_CLICKED, std::move(action)); }
  void OnCommand(int id, UINT notification, Action action) { commands_[{id, notification}] = std::move(action); }
  // After the table's controls were placed, for whatever the table cannot say.
  void OnLayout(std::function<void(const RECT& client, int dpi)> layout) { on_layout_ = std::move(layout); }
  // Over the background, behind the controls.
  void OnPaint(std::function<void(const PaintContext&, const RECT& client)> paint) { on_paint_ = std::move(paint); }
  // The window is going, however that came about; its controls can still be read.
  void OnClose(Action action) { on_close_ = std::move(action); }

  // What was passed to Close, or kNotShown.
  int RunModal(HWND owner);
  // Modeless; raises the window if it is open. For its keys to work, the message loop must know of Window().
  bool Show(HWND owner);
  void Close(int result = IDCANCEL);

  HWND Window() const { return window_; }  // null while closed
  int Dpi() const { return WindowDpi(window_); }
  HWND Item(int id) const { return GetDlgItem(window_, id); }

  std::wstring Text(int id) const { return WindowText(Item(id)); }
  void SetText(int id, std::wstring_view text) { SetWindowTextRaw(Item(id), text); }  // as it is
  bool IsChecked(int id) const { return IsDlgButtonChecked(window_, id) == BST_CHECKED; }
  void SetChecked(int id, bool checked) { CheckDlgButton(window_, id, checked ? BST_CHECKED : BST_UNCHECKED); }
  void Enable(int id, bool enabled);
  void SetVisible(int id, bool visible) { ShowWindow(Item(id), visible ? SW_SHOWNA : SW_HIDE); }
  void Focus(int id);

  // Of a drop-down list. The texts are shown as they are.
  void SetChoices(int id, std::span<const std::wstring> texts, int chosen);
  int Choice(int id) const;  // -1 for none
  void SetChoice(int id, int index);

  // After a change of language or font. The dialog follows the theme by itself.
  void Retranslate();

 private:
  static INT_PTR CALLBACK DialogProc(HWND window, UINT id, WPARAM wparam, LPARAM lparam);
  void Initialize(HWND window);
  void PlaceOverOwner();
  SIZE FrameSize(SIZE client_dips) const;
  void ApplyFonts();
  void Layout();
  void Paint(HDC target, const RECT& area);
  MessageResult HandleMessage(const Message& message);
  MessageResult HandleCommand(int id, UINT notification);
  MessageResult ControlColors(const Message& message) const;

  std::wstring title_;
  std::vector<DialogControl> controls_;
  std::vector<HWND> windows_;  // of controls_, which need not have ids of their own
  DialogOptions options_;      // without the title and the controls
  MessageHandler handler_;
  std::map<std::pair<int, UINT>, Action> commands_;
  Action on_init_, on_close_;
  std::function<void(const RECT&, int)> on_layout_;
  std::function<void(const PaintContext&, const RECT&)> on_paint_;
  HWND window_ = nullptr;
  bool modal_ = false;
};

}  // namespace zorv::host
