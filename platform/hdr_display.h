// Finding out whether a window is on an HDR display, and presenting to one.
#pragma once

#include <windows.h>

#include <dxgi.h>

#include <optional>

namespace zorv::platform {

// The brightness that the value 1 stands for in linear HDR output.
inline constexpr float kReferenceWhiteNits = 80;

// How many times brighter than that the window's display can go. Nothing for a display that is not in HDR mode.
std::optional<float> HdrPeakOfWindow(IDXGIAdapter& adapter, HWND window);

// How many times brighter than that the user has set ordinary white on the window's display.
std::optional<float> SdrWhiteOfWindow(HWND window);

// For a swap chain of 16-bit floats. False when the display will not take it.
bool PresentInLinearLight(IDXGISwapChain& swap_chain);

}  // namespace zorv::platform
