// A picture of a window's client area, in a file. User-interface thread only, with GDI+ running.
#pragma once

#include <windows.h>

#include <string>

namespace zorv::host {

// A path that ends in ".png" gets a PNG, any other a BMP. Creates missing folders. A failure leaves the file as it was.
bool CaptureWindowToPng(const std::wstring& path, HWND window);

}  // namespace zorv::host
