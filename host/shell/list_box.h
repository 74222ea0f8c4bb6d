// What the shell's owner-drawn list boxes have in common: a flat background and a rounded, marked selection.
// User-interface thread only.
#pragma once

#include <windows.h>

#include <span>
#include <string>

#include "host/render/paint_context.h"
#include "host/render/window.h"

namespace zorv::host {

inline constexpr DWORD kListBoxStyle =
    WS_CHILD | WS_CLIPSIBLINGS | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT;

// Keeps the scroll position.
void FillListBox(HWND list, std::span<const std::wstring> titles, int selected);
int ListBoxSelection(HWND list);  // -1 for none

// For the list box's own handler: erases only what no item covers, so that repainting does not flicker.
MessageResult EraseListBox(const Message& message, COLORREF background);

// `state` has the ODS_ flags.
void PaintListItemBackground(const PaintContext& context, const RECT& rect, UINT state, COLORREF background);

}  // namespace zorv::host
