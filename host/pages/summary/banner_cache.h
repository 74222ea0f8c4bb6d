// Keeps the finished pixels of one LED banner, whose text outlasts most repaints of the page. User-interface thread
// only.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "host/pages/summary/summary_palette.h"
#include "host/render/gdi.h"
#include "host/render/paint_context.h"

namespace zorv::host {

class BannerCache {
 public:
  // As PaintLedBanner does.
  void Paint(const PaintContext& context, const SummaryPalette& palette, const RECT& tile, std::wstring_view left_text,
             std::wstring_view right_text = {});

 private:
  // All that the pixels depend on.
  struct Signature {
    int width = 0, dpi = 0;
    Theme theme;
    std::wstring leftText, rightText;

    bool operator==(const Signature&) const = default;
  };

  std::optional<Signature> signature_;
  DibSurface pixels_;
};

}  // namespace zorv::host
