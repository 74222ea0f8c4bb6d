// A round glass lamp, lit or dark. User-interface thread only.
#pragma once

#include <windows.h>

namespace zorv::host {

struct DiskLampColors {
  COLORREF highlight, glow, rim;
};

void DrawDiskLamp(HDC dc, const RECT& square, const DiskLampColors& colors, bool lit);

}  // namespace zorv::host
