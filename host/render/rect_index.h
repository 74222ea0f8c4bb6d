// A set of rectangles that finds those under another without looking at them all. Nothing above y = 0 counts.
#pragma once

#include <windows.h>

#include <algorithm>
#include <vector>

namespace zorv::host {

class RectIndex {
 public:
  void Clear() {
    for (std::vector<RECT>& band : bands_) band.clear();
  }

  void Add(const RECT& rect) {
    for (int band = FirstBand(rect); band * kBandHeight < rect.bottom; ++band) {
      if (band >= std::ssize(bands_)) bands_.resize(band + 1);
      const RECT part = Common(rect, {rect.left, band * kBandHeight, rect.right, (band + 1) * kBandHeight});
      const auto holds_part = [&](const RECT& known) {
        return known.left <= part.left && known.top <= part.top && known.right >= part.right &&
               known.bottom >= part.bottom;
      };
      if (std::none_of(bands_[band].rbegin(), bands_[band].rend(), holds_part)) bands_[band].push_back(part);
    }
  }

  // Calls `visit` with parts of `rect` that together are all that it shares with the set, until it returns true.
  template <typename Visit>
  bool FindOverlap(const RECT& rect, Visit visit) const {
    for (int band = FirstBand(rect); band < std::ssize(bands_) && band * kBandHeight < rect.bottom; ++band) {
      for (const RECT& known : bands_[band]) {
        const RECT part = Common(rect, known);
        if (part.left < part.right && part.top < part.bottom && visit(part)) return true;
      }
    }
    return false;
  }

  bool Overlaps(const RECT& rect) const {
    return FindOverlap(rect, [](const RECT&) { return true; });
  }

  // Inside out when the two do not meet.
  static constexpr RECT Common(const RECT& a, const RECT& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  }

 private:
  static constexpr int kBandHeight = 64;
  static int FirstBand(const RECT& rect) { return std::max<int>(rect.top, 0) / kBandHeight; }

  std::vector<std::vector<RECT>> bands_;
};

}  // namespace zorv::host
