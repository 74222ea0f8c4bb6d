// The fonts of the user interface, made once for each DPI and owned here. User-interface thread only.
#pragma once

#include <windows.h>

#include <span>
#include <string_view>

#include "platform/owned.h"

namespace zorv::host {

struct FontMetrics {
  int height = 0;
  int ascent = 0;
  int descent = 0;
  int internalLeading = 0;
};

struct UiFonts {
  HFONT body = nullptr;  // the system's message font, 12 DIPs
  HFONT bodyStrong = nullptr;
  HFONT body85 = nullptr;  // for a text that does not fit in the body font
  HFONT body70 = nullptr;
  HFONT small = nullptr;
  HFONT link = nullptr;        // the body font, underlined
  HFONT subtitle = nullptr;    // the body font at one and a half times its height, semibold
  HFONT heading = nullptr;     // 20 DIPs
  HFONT title = nullptr;       // 26 DIPs, in the application font
  HFONT smallTitle = nullptr;  // 13 DIPs, in the application font
  FontMetrics bodyMetrics, titleMetrics, smallTitleMetrics;
};

// Handles stay valid for the life of the program, also when the application font changes.
const UiFonts& CreateUiFonts(int dpi);
// "Michroma", or anything else for the system's display font.
void SetApplicationFont(std::string_view name);

// Michroma (in Chinese, the message font) at a height in pixels, for dials and scores. Never null; the cache owns it.
HFONT GetDisplayFont(int height, int weight = FW_NORMAL, BYTE quality = CLEARTYPE_QUALITY);
// The largest of the body font and its two smaller variants in which the text fits; else the smallest.
HFONT SelectFittingFont(const UiFonts& fonts, std::wstring_view text, int width);
// The same for texts that share one size: the largest in which each of them fits.
HFONT SelectFittingFont(const UiFonts& fonts, std::span<const std::wstring_view> texts, int width);
platform::OwnedFont CreateUnderlinedFont(HFONT font);

FontMetrics TextMetricsOf(HFONT font);
void SetControlFont(HWND control, HFONT font);

}  // namespace zorv::host
