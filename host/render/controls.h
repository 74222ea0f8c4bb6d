// Standard controls and window frames in the current theme and display mode. User-interface thread only.
#pragma once

#include <windows.h>

#include <string_view>

#include "host/render/window.h"

namespace zorv::host {

// Frame colours, control themes and our own painting of push buttons, check boxes, radio buttons, drop-down lists,
// track bars, edit borders and scroll bars, for the window and all its children. Call it again after a theme change.
// Owner-drawn controls are left alone; to paint any other yourself, subclass it after this call.
void ApplyDarkModeToWindow(HWND window);
void ApplyMainFrameColors(HWND window, bool active);
void ApplyDialogFrameColors(HWND window);

// Answers the WM_CTLCOLOR messages of a window's controls; nothing for any other message.
MessageResult DarkControlColors(const Message& message);

enum class ControlKind {
  kLabel,
  kButton,
  kDefaultButton,
  kCheckBox,
  kRadio,
  kToggle,
  kEdit,
  kMultilineEdit,
  kDropDown,  // as high as a button, whatever its bounds say
  kTrackBar,
  kProgressBar,
  kListBox,
  kListView,
};

// The class and styles of a child control of that kind, to which the caller adds the parent and the rest. With
// these, edit boxes get our frame and drop-down lists our items.
WindowOptions ControlOptions(ControlKind kind, int id, std::wstring_view english = {}, DWORD more_style = 0);
// Visible, in the body font, and themed.
HWND CreateControl(HWND parent, ControlKind kind, int id, std::wstring_view english = {}, DWORD more_style = 0);

// An auto check box that is painted as a switch.
HWND CreateToggleSwitch(HWND parent, std::wstring_view english_caption, int id, DWORD style = WS_TABSTOP);

// The width that shows the whole caption of a label, button, check box, radio button or toggle switch.
int IdealControlWidth(HWND control);

void DrawFocusRing(HDC dc, const RECT& rect, int dpi);

// Modal and themed; takes MB_ flags and returns the button's id. Translates both texts.
int ShowMessageBox(HWND owner, std::wstring_view text, std::wstring_view caption, UINT flags);
// The system's own box, for when there is no theme yet.
int LocalizedMessageBox(HWND owner, std::wstring_view text, std::wstring_view caption, UINT flags);

}  // namespace zorv::host
