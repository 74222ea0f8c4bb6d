/*
 * Draws small pictures from a table of text drawings and picks a colour for each kind. DrawGlyph
 * asks GlyphMask for a coverage mask at the pixel size it needs; on first use that mask is made by
 * splitting the drawing into figures, reading their numbers and stroking or filling them with
 * AddFigure. Masks hold shape but no colour, so one mask per glyph and size serves both light and
 * dark themes. They stay in a cache that all callers share without a lock, so calls must not
 * overlap. GlyphColor stands apart: the caller passes whatever colour it wants to DrawGlyph.
 */
#include "host/render/glyphs.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <ranges>
#include <string_view>
#include <vector>

#include "host/render/alpha_mask.h"
#include "host/render/rect.h"

namespace zorv::host {
namespace {

// A drawing is figures between semicolons, on a grid of 0 to 15 whose points are pixel centres at 16 pixels:
//   L x y x y ...   lines            B left top right bottom radius   box
//   C x y radius    circle           A x y radius start sweep         arc, in degrees
//   D x y radius    filled dot
constexpr float kGridSize = 16;
// In grid units, and also the least width in pixels, as AddFigure uses it.
constexpr float kStrokeWidth = 1.15f;

// GlyphMask searches this from the top, so order does not matter. The first character of a figure
// is taken as its kind without a check, so no figure may be empty: a semicolon goes between
// figures, not after the last one.
constexpr std::pair<Glyph, std::string_view> kDrawings[] = {
    {Glyph::kSystem, "B 1 2 14 11 1.5;L 5 14 10 14;L 7.5 11 7.5 14"},
    {Glyph::kCpuPackage,
     "B 3 3 12 12 1.5;B 6 6 9 9 0;L 6 1 6 3;L 9 1 9 3;L 6 12 6 14;L 9 12 9 14;"
     "L 1 6 3 6;L 1 9 3 9;L 12 6 14 6;L 12 9 14 9"},
    {Glyph::kCpuCore, "B 2 2 13 13 2;B 5 5 10 10 1"},
    {Glyph::kCpuCluster, "B 1 1 14 14 2;D 5 5 1.5;D 10 5 1.5;D 5 10 1.5;D 10 10 1.5"},
    {Glyph::kLogicalProcessor, "B 3 3 12 12 2;D 7.5 7.5 1.5"},
    {Glyph::kStorage, "B 1 8 14 13 1.5;L 1.2 8.8 4 2 11 2 13.8 8.8;D 11 10.5 1"},
    {Glyph::kVolume, "B 1 5 14 11 1.5;L 4 8 7 8;D 11 8 1"},
    {Glyph::kGpu, "L 1 2 1 14;B 1 4 14 11 1;C 9.5 7.5 1.8;L 4 6 4 9;L 5 13 10 13"},
    {Glyph::kNpu, "C 3 3 1.7;C 3 12 1.7;C 12 7.5 2.2;L 4.7 3.8 10 6.5;L 4.7 11.2 10 8.5;L 3 5 3 10"},
    {Glyph::kMemory,
     "B 1 4 14 11 1;L 4 6 4 8;L 7.5 6 7.5 8;L 11 6 11 8;L 3 11 3 13;L 6 11 6 13;L 9 11 9 13;L 12 11 12 13"},
    {Glyph::kSensors,
     "D 7.5 7.5 1.4;A 7.5 7.5 3.8 -45 90;A 7.5 7.5 3.8 135 90;A 7.5 7.5 6.5 -45 90;A 7.5 7.5 6.5 135 90"},
    {Glyph::kBattery, "B 1 4 12 11 1.5;L 14 6 14 9;L 4 6 4 9;L 6 6 6 9"},
    {Glyph::kNetwork, "B 5 1 10 5 1;B 1 10 6 14 1;B 9 10 14 14 1;L 7.5 5 7.5 7.5;L 3.5 10 3.5 7.5 11.5 7.5 11.5 10"},
    {Glyph::kOtherDevice, "L 7.5 1 13 4 13 11 7.5 14 2 11 2 4 7.5 1;L 2 4 7.5 7 13 4;L 7.5 7 7.5 14"},
    {Glyph::kVoltage, "L 5 1 5 4;L 10 1 10 4;L 3 4 12 4 12 7;L 3 4 3 7;A 7.5 7 4.5 0 180;L 7.5 11.5 7.5 14"},
    {Glyph::kTemperature, "A 7.5 3 2 180 180;L 5.5 3 5.5 8.7;L 9.5 3 9.5 8.7;A 7.5 11 3.1 -48 276;D 7.5 11 1.2"},
    {Glyph::kPower, "L 9 1 3 9 7 9 6 14 12 6 8 6 9 1"},
    {Glyph::kLevel, "L 2 13 2 11;L 6 13 6 8;L 10 13 10 5;L 14 13 14 2"},
    {Glyph::kUtilization, "C 4 4 2;C 11 11 2;L 12 2 3 13"},
    {Glyph::kClock, "L 1 11 4 11 4 4 8 4 8 11 12 11 12 4 14 4"},
    {Glyph::kCounter, "L 6 2 4.5 13;L 11 2 9.5 13;L 2.5 5 13.5 5;L 2 10 13 10"},
    {Glyph::kSpeed, "A 7.5 9 6.5 150 240;L 7.5 9 10.5 6;D 7.5 9 1.3"},
    {Glyph::kHealth, "A 4.5 5.5 3.2 135 205;A 10.5 5.5 3.2 200 205;L 2.2 7.8 7.5 13.2 12.8 7.8"},
    {Glyph::kCapacity, "B 1 4 14 11 1.5;L 4 6 4 9;L 6 6 6 9;L 8 6 8 9"},
    {Glyph::kThroughput, "L 4 13 4 2;L 1 5 4 2 7 5;L 11 2 11 13;L 8 10 11 13 14 10"},
    {Glyph::kGeneral, "L 5 3 14 3;L 5 8 14 8;L 5 13 14 13;D 2 3 1;D 2 8 1;D 2 13 1"},
    {Glyph::kSummary, "B 1 1 6 8 1;B 1 11 6 14 1;B 9 1 14 4 1;B 9 7 14 14 1"},
    {Glyph::kPerformance, "L 1 8 4 8 6 2 9 13 11 8 14 8"},
    {Glyph::kProcesses, "B 1 2 14 13 1.5;L 1 5 14 5;L 4 8 11 8;L 4 10 8 10"},
    {Glyph::kInformation, "C 7.5 7.5 6.5;L 7.5 7 7.5 11;D 7.5 4.5 0.9"},
    {Glyph::kHistory, "A 7.5 7.5 6.2 205 320;L 1 1.5 1.5 5 5 4.8;L 8 4 8 8 10.5 9.5"},
    {Glyph::kStartup, "A 7.5 8.2 5.8 -55 290;L 7.5 1 7.5 7"},
    {Glyph::kUsers, "C 6 4.5 2.7;A 6 14.5 5 190 160;A 10.5 4.7 2.4 -75 150;A 9.5 14.5 5 -65 55"},
    {Glyph::kServices,
     "C 7.5 7.5 4.6;C 7.5 7.5 1.7;L 7.5 1 7.5 2.7;L 7.5 12.3 7.5 14;L 1 7.5 2.7 7.5;L 12.3 7.5 14 7.5;"
     "L 2.9 2.9 4.1 4.1;L 10.9 10.9 12.1 12.1;L 2.9 12.1 4.1 10.9;L 10.9 4.1 12.1 2.9"},
    {Glyph::kRecorder, "C 7.5 7.5 6.5;D 7.5 7.5 3.2"},
    {Glyph::kConnections, "L 1 4 13 4;L 10 1 13 4 10 7;L 14 11 2 11;L 5 8 2 11 5 14"},
    {Glyph::kApps, "B 1 1 6 6 1;B 1 9 6 14 1;B 9 9 14 14 1;L 11.5 0.5 14.5 3.5 11.5 6.5 8.5 3.5 11.5 0.5"},
    {Glyph::kDrivers, "B 3 6 12 14 1.5;L 5 6 5 1 10 1 10 6;D 7.5 3.5 0.8;L 6 10 9 10"},
    {Glyph::kDiskSpace, "C 7.5 7.5 6.5;L 7.5 1 7.5 7.5 12.5 11.5"},
    {Glyph::kBenchmarks, "C 7.5 9 5.3;L 7.5 9 9.8 6.7;L 5.5 1 9.5 1;L 7.5 1 7.5 3.5"},
    {Glyph::kSettings, "L 1 4 8 4;C 10 4 2;L 12 4 14 4;L 1 11 3 11;C 5 11 2;L 7 11 14 11"},
    {Glyph::kSearch, "C 6.2 6.2 4.8;L 9.8 9.8 14 14"},
    {Glyph::kChevronRight, "L 5.5 3 10 7.5 5.5 12"},
    {Glyph::kChevronDown, "L 3 5.5 7.5 10 12 5.5"},
    {Glyph::kChevronUp, "L 3 9.5 7.5 5 12 9.5"},
    {Glyph::kChevronLeft, "L 9.5 3 5 7.5 9.5 12"},
    {Glyph::kCheck, "L 3 8 6 11 12 4.5"},
    {Glyph::kClose, "L 3 3 12 12;L 12 3 3 12"},
    {Glyph::kWarning, "L 7.5 1.5 14.3 13.5 0.7 13.5 7.5 1.5;L 7.5 6 7.5 9;D 7.5 11.2 0.8"},
    {Glyph::kError, "C 7.5 7.5 6.5;L 5 5 10 10;L 10 5 5 10"},
    {Glyph::kQuestion, "C 7.5 7.5 6.5;A 7.5 5.8 2 180 250;L 8.1 7.7 7.5 8.2 7.5 8.8;D 7.5 11.2 0.8"},
    {Glyph::kCopy, "B 5 5 14 14 1.5;L 2 10 1 10 1 1 10 1 10 2"},
    {Glyph::kPopout, "L 6 2 2 2 2 13 13 13 13 9;L 9 1 14 1 14 6;L 14 1 7 8"},
    {Glyph::kPalette, "C 7.5 7.5 6.5;D 4.5 6 1.1;D 7.5 4 1.1;D 10.5 6 1.1;C 8.5 10.2 1.3"},
    {Glyph::kBell, "A 7.5 6 4.3 180 180;L 3.2 6 3.2 9 2 11 13 11 11.8 9 11.8 6;A 7.5 12.5 1.7 20 140"},
    {Glyph::kGlobe, "C 7.5 7.5 6.5;L 1 7.5 14 7.5;A 13 7.5 8.5 131 98;A 2 7.5 8.5 -49 98"},
    {Glyph::kRefresh, "A 7.5 7.5 6 15 320;L 14 1.5 13.4 5 10 4.8"},
    {Glyph::kFolder, "L 1 3 6 3 8 5 14 5 14 13 1 13 1 3"},
    {Glyph::kEqualizer,
     "L 3 1 3 14;L 7.5 1 7.5 14;L 12 1 12 14;B 1.5 8 4.5 10 0.5;B 6 3 9 5 0.5;B 10.5 10 13.5 12 0.5"},
    {Glyph::kTaskView, "B 3.5 2 11.5 13 1;L 1 4 1 11;L 14 4 14 11"},
    {Glyph::kMore, "D 2.5 7.5 1.4;D 7.5 7.5 1.4;D 12.5 7.5 1.4"},
};

// Words that do not parse as a number are dropped, which is how the kind letter at the front of a
// figure disappears: "C 4 4 2" gives 4, 4 and 2. A mistyped number would vanish in the same way
// and shift those after it.
std::vector<float> ReadNumbers(std::string_view text) {
  std::vector<float> numbers;
  for (const auto word : std::views::split(text, ' ')) {
    if (float number = 0; std::from_chars(word.begin(), word.end(), number).ec == std::errc{})
      numbers.push_back(number);
  }
  return numbers;
}

// The numbers are indexed without a check, so a figure must have as many as its kind takes: three
// for C and D, five for B and A, and whole pairs for L.
void AddFigure(AlphaMask& mask, char kind, const std::vector<float>& numbers) {
  const float scale = mask.Width() / kGridSize;
  // Lines grow with the glyph but do not get thinner than at 16 pixels, where they would fade. At
  // 32 pixels the scale is 2 and the stroke 2.3 pixels; at 8 pixels the scale is 0.5, yet the
  // stroke stays 1.15.
  const float stroke = std::max(kStrokeWidth, kStrokeWidth * scale);
  // Takes the pair that starts at index i. The added half moves a grid number to the middle of its
  // cell: 7 becomes 7.5 at 16 pixels and 15 at 32.
  const auto point = [&](std::size_t i) {
    return MaskPoint{(numbers[i] + 0.5f) * scale, (numbers[i + 1] + 0.5f) * scale};
  };
  switch (kind) {
    case 'L':
      // Each point is joined to the one before, so a shape closes only if its drawing repeats the
      // first point at the end, as the bolt of kPower does with "9 1".
      for (std::size_t i = 2; i + 1 < numbers.size(); i += 2) mask.StrokeLine(point(i - 2), point(i), stroke);
      return;
    case 'B':
      // Point 2 reads the right and bottom edges. The radius is a length and not a position, so it
      // is scaled without the half.
      return mask.StrokeRoundedBox({point(0).x, point(0).y, point(2).x, point(2).y}, numbers[4] * scale, stroke);
    case 'C':
      return mask.StrokeArc(point(0), numbers[2] * scale, 0, 360, stroke);
    case 'A':
      return mask.StrokeArc(point(0), numbers[2] * scale, numbers[3], numbers[4], stroke);
    // D arrives here, as would any letter without a case of its own.
    default:
      return mask.FillCircle(point(0), numbers[2] * scale);
  }
}

// The reference stays good while other masks are added, since a map does not move its entries, but
// not past a later call that empties the cache. Use it at once, as DrawGlyph does.
const AlphaMask& GlyphMask(Glyph glyph, int size) {
  constexpr std::size_t kMostMasks = 512;
  static std::map<std::pair<Glyph, int>, AlphaMask> masks;
  // This must come before the lookup, or it could destroy the mask about to be returned. The cache
  // can reach 513 entries; the call after that starts it afresh, so a window resized through many
  // sizes cannot make it grow without end.
  if (masks.size() > kMostMasks) masks.clear();
  // The mask is constructed only if the key is new. A glyph that has no drawing is cached too,
  // with no figures added.
  const auto [entry, is_new] = masks.try_emplace({glyph, size}, size, size);
  if (!is_new) return entry->second;
  for (const auto& [drawn, drawing] : kDrawings) {
    if (drawn != glyph) continue;
    for (const auto figure : std::views::split(drawing, ';')) {
      AddFigure(entry->second, figure.front(), ReadNumbers({figure.begin(), figure.end()}));
    }
  }
  return entry->second;
}

}  // namespace

void DrawGlyph(HDC dc, Glyph glyph, const RECT& rect, COLORREF color) {
  const int size = std::min(Width(rect), Height(rect));
  // Leaving here also keeps zero and negative sizes out of the cache, where they would become the
  // dimensions of a mask.
  if (glyph == Glyph::kNone || size <= 0) return;
  const RECT square = CenteredIn(rect, size, size);
  DrawMask(dc, GlyphMask(glyph, size), {square.left, square.top}, color);
}

// Related kinds share a hue, with a lighter tone for dark backgrounds and a deeper one for light.
// Glyphs without a case, among them those for pages and controls, get a neutral grey.
COLORREF GlyphColor(Glyph glyph, bool dark) {
  switch (glyph) {
    case Glyph::kCpuPackage:
    case Glyph::kCpuCore:
    case Glyph::kCpuCluster:
    case Glyph::kLogicalProcessor:
    case Glyph::kUtilization:
    case Glyph::kClock:
      return dark ? RGB(76, 194, 255) : RGB(0, 112, 192);
    case Glyph::kStorage:
    case Glyph::kVolume:
    case Glyph::kBattery:
    case Glyph::kHealth:
    case Glyph::kLevel:
      return dark ? RGB(96, 214, 124) : RGB(16, 124, 65);
    case Glyph::kMemory:
    case Glyph::kNpu:
    case Glyph::kCapacity:
      return dark ? RGB(190, 150, 255) : RGB(116, 66, 200);
    case Glyph::kGpu:
    case Glyph::kSpeed:
      return dark ? RGB(72, 214, 200) : RGB(0, 124, 118);
    case Glyph::kNetwork:
    case Glyph::kThroughput:
      return dark ? RGB(255, 140, 190) : RGB(186, 44, 112);
    case Glyph::kVoltage:
    case Glyph::kPower:
      return dark ? RGB(255, 204, 77) : RGB(157, 108, 0);
    case Glyph::kSensors:
    case Glyph::kTemperature:
      return dark ? RGB(255, 138, 92) : RGB(196, 72, 24);
    default:
      return dark ? RGB(176, 184, 194) : RGB(88, 96, 106);
  }
}

}  // namespace zorv::host
