#include "host/render/graph_drawing.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <numbers>

#include "host/render/palettes.h"
#include "host/render/pixel_canvas.h"
#include "host/render/rect.h"
#include "host/render/stroke_field.h"

namespace zorv::host {
namespace {

constexpr int kGridSpacingDips = 18;
constexpr float kMarkerOutline = 1.3f;

StrokeProfile ProfileOf(const GraphStroke& stroke, float dpi_scale) {
  const float half_width = std::max(stroke.pen.width, 1.0f) / 2;
  if (!(stroke.glow > 0)) return {half_width};
  // In a small plot a full glow would be a haze over everything.
  const float reach = std::min((5 + 6 * stroke.glow) * std::max(dpi_scale, 0.25f), 1 + Height(stroke.clip) / 10.0f);
  return {half_width, reach, std::min(0.62f * stroke.glow, 0.7f)};
}

// The pattern starts at the newest point, so that it travels with the line.
template <typename Field>
void AddDashes(Field& field, std::span<const GraphPoint> polyline, const GraphPen& pen) {
  const float width = std::max(pen.width, 1.0f);
  const float inked = pen.dash == LineDash::kDash ? 2.5f * width : 0;
  const float period = inked + 2.5f * width;
  constexpr float kLongestSegment = 1e5f;

  float next_dash = 0;  // from the start of the current segment
  for (std::size_t i = polyline.size(); i-- > 1;) {
    const GraphPoint from = polyline[i], to = polyline[i - 1];
    const float length = std::hypot(to.x - from.x, to.y - from.y);
    if (!(length > 0 && length < kLongestSegment)) continue;
    const auto at = [&](float distance) {
      const float t = std::clamp(distance / length, 0.0f, 1.0f);
      return GraphPoint{std::lerp(from.x, to.x, t), std::lerp(from.y, to.y, t)};
    };
    while (next_dash <= length) {
      field.AddSegment(at(next_dash), at(next_dash + inked));
      if (next_dash + inked > length) break;  // it goes on in the next segment
      next_dash += period;
    }
    next_dash -= length;
  }
}

// Leaves out each point that lies on the line between the points kept around it, to within a twentieth of a pixel up
// or down: the glow costs as much for each segment as its reach, however short the segment, and a flat stretch of
// history is many segments. The slopes from the last point kept that would pass near every point since then narrow
// as the line goes on; a point outside them ends the line at the one before.
void DropPointsOnTheLine(std::span<const GraphPoint> polyline, std::vector<GraphPoint>& drawn) {
  constexpr float kStraightEnough = 0.05f;
  drawn.clear();
  if (polyline.empty()) return;
  drawn.push_back(polyline.front());
  GraphPoint anchor = polyline.front();
  float lowest = -std::numeric_limits<float>::infinity(), highest = std::numeric_limits<float>::infinity();
  for (std::size_t i = 1; i < polyline.size(); ++i) {
    const GraphPoint point = polyline[i];
    float run = point.x - anchor.x;
    const bool on_the_line = run > 0 && (point.y - anchor.y) / run >= lowest && (point.y - anchor.y) / run <= highest;
    if (!on_the_line && i > 1 && !(polyline[i - 1] == anchor)) {
      anchor = polyline[i - 1];
      drawn.push_back(anchor);
      lowest = -std::numeric_limits<float>::infinity();
      highest = std::numeric_limits<float>::infinity();
      run = point.x - anchor.x;
    }
    if (run > 0) {
      lowest = std::max(lowest, (point.y - kStraightEnough - anchor.y) / run);
      highest = std::min(highest, (point.y + kStraightEnough - anchor.y) / run);
    } else {
      // Straight up or down, or back: no line from here passes it by, so it is kept.
      anchor = point;
      drawn.push_back(anchor);
      lowest = -std::numeric_limits<float>::infinity();
      highest = std::numeric_limits<float>::infinity();
    }
  }
  if (!(drawn.back() == polyline.back())) drawn.push_back(polyline.back());
}

template <typename Field>
void AddRuns(Field& field, const GraphSeries& series, const GraphStroke& stroke) {
  // Kept from line to line, since a frame of a grid draws hundreds. User-interface thread only, like all painting.
  static std::vector<GraphPoint> polyline, drawn;
  for (const std::vector<GraphPoint>& run : series.runs) {
    polyline.clear();
    FlattenGraphRun(run, series.smooth, polyline);
    DropPointsOnTheLine(polyline, drawn);
    if (stroke.pen.dash != LineDash::kSolid) {
      AddDashes(field, drawn, stroke.pen);
    } else {
      field.AddPolyline(drawn);
    }
  }
}

// Stands in for a StrokeField while the graphics device draws.
struct RecordedField {
  void AddSegment(GraphPoint from, GraphPoint to) {
    segment.place = {from.x, from.y, to.x, to.y};
    recording.AddSegment(segment);
  }
  void AddPolyline(std::span<const GraphPoint> points) {
    for (std::size_t i = 1; i < points.size(); ++i) AddSegment(points[i - 1], points[i]);
  }

  GpuRecording& recording;
  GpuQuad segment;
};

bool OfferGraphSeriesToGpu(PixelCanvas& canvas, const GraphSeries& series, const GraphStroke& stroke, float dpi_scale) {
  GpuRecording* recording = canvas.OfferToGpu();
  if (!recording) return false;
  const StrokeProfile profile = ProfileOf(stroke, dpi_scale);
  const int channel = recording->TakeFieldChannel(canvas.Bounds());
  RecordedField field{*recording,
                      {.box = QuadBox(canvas.Bounds()),
                       .size = {profile.halfWidth, profile.glowReach, profile.glowOpacity},
                       .colors = {COLORREF{0xFF} << 8 * channel}}};
  AddRuns(field, series, stroke);

  const auto color_at = [&](double level) {
    return stroke.keyedSaturation ? LevelColor(level, *stroke.keyedSaturation) : stroke.pen.color;
  };
  GpuQuad quad{.size = {static_cast<float>(stroke.clip.bottom), static_cast<float>(Height(stroke.clip)), kYellowLevel},
               .colors = {color_at(0), color_at(kYellowLevel), color_at(1)},
               .kind = QuadKind::kStroke,
               .light = ShareToByte(stroke.glow)};
  quad.place[channel] = 1;
  canvas.Record(quad, canvas.Bounds());
  return true;
}

void DrawRuns(PixelCanvas& canvas, const GraphSeries& series, const GraphStroke& stroke, float dpi_scale) {
  if (OfferGraphSeriesToGpu(canvas, series, stroke, dpi_scale)) return;
  StrokeField field(canvas, ProfileOf(stroke, dpi_scale));
  AddRuns(field, series, stroke);
  field.Paint([&](int y) {
    if (!stroke.keyedSaturation) return stroke.pen.color;
    return LevelColor((stroke.clip.bottom - (y + 0.5)) / Height(stroke.clip), *stroke.keyedSaturation);
  });
}

// A triangle that points left, with `base` in the middle of its upright side.
void DrawMarker(PixelCanvas& canvas, GraphPoint base, float size, COLORREF fill, bool outlined) {
  const int reach = static_cast<int>(size) + 3;
  const RECT area =
      RectAt(static_cast<int>(base.x) - reach, static_cast<int>(base.y) - reach, reach + 3, 2 * reach + 1);
  const auto weight = [](float distance) {
    return static_cast<std::uint32_t>(std::clamp(0.5f - distance, 0.0f, 1.0f) * 256);
  };
  const float edge = outlined ? kMarkerOutline / 2 : 0;
  if (canvas.OfferToGpu()) {
    const auto record = [&](float growth, COLORREF color) {
      canvas.Record({.place = {base.x, base.y}, .size = {size, growth}, .colors = {color}, .kind = QuadKind::kMarker},
                    area);
    };
    if (outlined) record(edge, RGB(0, 0, 0));
    return record(-edge, fill);
  }
  canvas.ForEachRow(area, [&](int y, int left, std::span<std::uint32_t> row) {
    float x = left + 0.5f - base.x;
    for (std::uint32_t& pixel : row) {
      const float distance = std::max(x, (std::abs(y + 0.5f - base.y) - x - size) / std::numbers::sqrt2_v<float>);
      x += 1;
      if (distance - edge >= 0.5f) continue;  // the marker's outline is out of reach; most of the box is
      if (outlined) pixel = BlendPixel(pixel, OpaquePixel(RGB(0, 0, 0)), weight(distance - edge));
      pixel = BlendPixel(pixel, OpaquePixel(fill), weight(distance + edge));
    }
  });
}

// Where compression crowds the lines, every second one fades away, then every second of the rest, and so on. Columns
// are counted from the right edge of the plot.
std::vector<PixelCanvas::Column> TimeLinesFromRight(int width, int spacing, const GraphTimeAxis& axis,
                                                    COLORREF backdrop, COLORREF color) {
  std::vector<PixelCanvas::Column> columns;
  if (spacing <= 0 || axis.nsPerColumn <= 0) return columns;
  const GraphScale scale(axis, width);
  const std::int64_t step = axis.nsPerColumn * spacing;
  const auto distance_of = [&](std::int64_t age) { return MapGraphValue(scale, static_cast<double>(age)) * width; };

  std::int64_t line = axis.now / step, age = axis.now % step;
  for (double distance = distance_of(age); distance < width; --line) {
    age += step;
    const double next_distance = distance_of(age);
    const int rank = std::min(std::countr_zero(static_cast<std::uint64_t>(line)), 16);
    const double room = (next_distance - distance) * (1 << rank) / spacing;
    const double strength = std::clamp((room - 0.45) / 0.45, 0.0, 1.0) * (1 - 0.55 * distance / width);
    if (strength > 0) columns.push_back({-1 - static_cast<int>(distance), BlendColor(backdrop, color, strength)});
    distance = next_distance;
  }
  return columns;
}

// The cells of a grid share their time lines, which are worked out once for each width. User-interface thread only,
// like all painting.
std::span<const PixelCanvas::Column> TimeLines(const RECT& plot, int spacing, const GraphTimeAxis& axis,
                                               COLORREF backdrop, COLORREF color) {
  struct Lines {
    int width = -1, spacing = 0;
    GraphTimeAxis axis;
    COLORREF backdrop = 0, color = 0;
    std::vector<PixelCanvas::Column> fromRight;
  };
  static std::array<Lines, 4> kept;
  static std::size_t next = 0;
  static std::vector<PixelCanvas::Column> placed;
  const auto same = [&](const Lines& lines) {
    return lines.width == Width(plot) && lines.spacing == spacing && lines.axis == axis && lines.backdrop == backdrop &&
           lines.color == color;
  };
  auto found = std::ranges::find_if(kept, same);
  if (found == kept.end()) {
    found = kept.begin() + static_cast<std::ptrdiff_t>(next++ % kept.size());
    *found = {.width = Width(plot), .spacing = spacing, .axis = axis, .backdrop = backdrop, .color = color};
    found->fromRight = TimeLinesFromRight(Width(plot), spacing, axis, backdrop, color);
  }
  placed = found->fromRight;
  for (PixelCanvas::Column& column : placed) column.x += plot.right;
  return placed;
}

}  // namespace

void DrawGraphStroke(const PaintContext& context, const GraphSeries& series, const GraphStroke& stroke) {
  const bool has_marker = series.marker && stroke.markerSize > 0;
  if (series.runs.empty() && !has_marker) return;

  PixelCanvas canvas =
      context.canvas ? PixelCanvas(*context.canvas, stroke.clip) : PixelCanvas(context.dc, stroke.clip);
  if (IsEmpty(canvas.Bounds())) return;
  DrawRuns(canvas, series, stroke, context.ScaleFactor());
  if (has_marker) {
    // On a light plot, a white marker is nothing but its outline.
    const bool outlined = !stroke.keyedSaturation || !context.theme.UsesDarkChrome();
    DrawMarker(canvas, *series.marker, stroke.markerSize, context.theme.ApplyDisplayMode(RGB(255, 255, 255)), outlined);
  }
}

void DrawGraphSeries(const PaintContext& context, const GraphSeries& series, const RECT& clip, const GraphPen& pen,
                     float marker_size) {
  DrawGraphSeriesGlow(context, series, clip, pen, marker_size, 0);
}

void DrawGraphSeriesGlow(const PaintContext& context, const GraphSeries& series, const RECT& clip, const GraphPen& pen,
                         float marker_size, float glow) {
  DrawGraphStroke(context, series, {.clip = clip, .pen = pen, .markerSize = marker_size, .glow = glow});
}

void DrawGraphArea(const PaintContext& context, const GraphSeries& series, const RECT& clip, float width,
                   float marker_size, float glow, double saturation) {
  DrawGraphStroke(context, series, {clip, {width}, saturation, marker_size, glow});
}

void DrawGraphGrid(const PaintContext& context, const RECT& plot, const GraphTimeAxis& axis, COLORREF backdrop,
                   COLORREF color, std::span<const RECT> fill) {
  const int spacing = std::max(context.Scale(kGridSpacingDips), 1);
  PixelCanvas canvas = context.canvas ? PixelCanvas(*context.canvas, plot) : PixelCanvas(context.dc, plot);
  if (IsEmpty(canvas.Bounds())) return;
  canvas.OfferToGpu();
  canvas.FillColumns(plot.top, plot.bottom, TimeLines(plot, spacing, axis, backdrop, color), {fill, backdrop});
  for (int y = plot.top; y < plot.bottom; y += spacing) canvas.Fill(RectAt(plot.left, y, Width(plot), 1), color);
}

}  // namespace zorv::host
