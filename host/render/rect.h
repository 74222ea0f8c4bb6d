// Rectangle arithmetic for layouts. A layout takes strips off a rectangle until the rest is the content.
#pragma once

#include <windows.h>

#include <algorithm>

namespace zorv::host {

// Right and bottom are exclusive, as in Win32. An inside-out rectangle gives a negative width or
// height, which IsEmpty counts as empty.
constexpr int Width(const RECT& rect) { return rect.right - rect.left; }
constexpr int Height(const RECT& rect) { return rect.bottom - rect.top; }
constexpr bool IsEmpty(const RECT& rect) { return Width(rect) <= 0 || Height(rect) <= 0; }
constexpr POINT Center(const RECT& rect) { return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}; }
constexpr RECT RectAt(int left, int top, int width, int height) { return {left, top, left + width, top + height}; }

// Not clamped: a rectangle 10 wide inset by 6 comes out with a width of -2. Negative distances
// enlarge it.
constexpr RECT Inset(const RECT& rect, int dx, int dy) {
  return {rect.left + dx, rect.top + dy, rect.right - dx, rect.bottom - dy};
}
constexpr RECT Offset(const RECT& rect, int dx, int dy) {
  return {rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy};
}
// An odd remainder goes to the right or the bottom: 5 in 10 starts at 2. What is larger than
// `outer` sticks out on both sides.
constexpr RECT CenteredIn(const RECT& outer, int width, int height) {
  return RectAt(outer.left + (Width(outer) - width) / 2, outer.top + (Height(outer) - height) / 2, width, height);
}
// Rectangles that only share an edge never both contain a point on it.
constexpr bool Contains(const RECT& rect, POINT point) {
  return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}
constexpr bool Encloses(const RECT& outer, const RECT& inner) {
  return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
         inner.bottom <= outer.bottom;
}
constexpr bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// UnionRect ignores an empty rectangle, so a running union can start from {}.
inline RECT Union(const RECT& a, const RECT& b) {
  RECT result;
  UnionRect(&result, &a, &b);
  return result;
}

// Each returns the strip, which is never larger than what was left, and shrinks `rest`.
constexpr RECT TakeLeft(RECT& rest, int width) {
  // Clamped at both ends: asking 50 of a rest 30 wide takes 30, and a negative width takes
  // nothing, so this never turns `rest` inside out.
  const LONG edge = rest.left;
  rest.left += std::max(0, std::min(width, Width(rest)));
  return {edge, rest.top, rest.left, rest.bottom};
}
constexpr RECT TakeRight(RECT& rest, int width) {
  const LONG edge = rest.right;
  rest.right -= std::max(0, std::min(width, Width(rest)));
  return {rest.right, rest.top, edge, rest.bottom};
}
// Order decides the corners: a strip taken first has the full length, and later ones begin beside
// it.
constexpr RECT TakeTop(RECT& rest, int height) {
  const LONG edge = rest.top;
  rest.top += std::max(0, std::min(height, Height(rest)));
  return {rest.left, edge, rest.right, rest.top};
}
constexpr RECT TakeBottom(RECT& rest, int height) {
  const LONG edge = rest.bottom;
  rest.bottom -= std::max(0, std::min(height, Height(rest)));
  return {rest.left, rest.bottom, rest.right, edge};
}

inline RECT ClientRect(HWND window) {
  RECT rect{};
  GetClientRect(window, &rect);
  return rect;
}

// These two count from the corner of the window's frame, as painting the frame does.
inline RECT WholeRect(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return RectAt(0, 0, Width(rect), Height(rect));
}
inline RECT ClientRectInFrame(HWND window) {
  RECT frame{};
  POINT origin{};
  GetWindowRect(window, &frame);
  ClientToScreen(window, &origin);
  // With the frame at x = 100 and the client area at 108 on the screen, the result starts at 8.
  return Offset(ClientRect(window), origin.x - frame.left, origin.y - frame.top);
}

// `rect` is in the parent's client coordinates for a child window, else in the screen's.
inline void PlaceWindow(HWND window, const RECT& rect) {
  SetWindowPos(window, nullptr, rect.left, rect.top, Width(rect), Height(rect), SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace zorv::host
