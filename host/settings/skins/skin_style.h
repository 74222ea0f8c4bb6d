// The look of a popout skin, less its names and pictures: what a skin's file and the loaded skin have in common. The
// initial values are the classic skin's. Lengths are DIPs. Plain values; docs/skins.md describes each.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace zorv::host {

struct PopoutColour {
  std::uint32_t color = 0;  // a COLORREF
  std::uint8_t alpha = 255;

  bool operator==(const PopoutColour&) const = default;
};

// From 0xRRGGBB, as a skin's author writes it.
constexpr PopoutColour SkinRgb(std::uint32_t rgb, std::uint8_t alpha = 255) {
  return {(rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16, alpha};
}

// A vertical gradient, which is solid when its ends agree.
struct PopoutFill {
  PopoutColour top, bottom;

  bool operator==(const PopoutFill&) const = default;
};

constexpr PopoutFill SolidFill(PopoutColour colour) { return {colour, colour}; }

struct PopoutFont {
  float size = 11;
  int weight = 400;
  bool monospaced = false;

  bool operator==(const PopoutFont&) const = default;
};

struct PopoutGlow {
  std::optional<PopoutColour> colour;  // that of whatever glows, when absent
  float radius = 0;

  bool IsOn() const { return radius > 0; }
};

struct SkinInsets {
  float top = 0, bottom = 0, leading = 0, trailing = 0;

  bool operator==(const SkinInsets&) const = default;
};

// In fractions of the window's width and height.
struct SkinPoint {
  float x = 0, y = 0;

  bool operator==(const SkinPoint&) const = default;
};

struct PopoutGaugeParts {
  PopoutColour face = SkinRgb(0x12161A), faceEdge = SkinRgb(0x04070A), bezel = SkinRgb(0x7C848C);
  float bezelWidth = 1.5;
  PopoutColour majorTick = SkinRgb(0xFFFFFF, 0xD9), minorTick = SkinRgb(0xFFFFFF, 0x66);
  int majorTicks = 5, minorPerMajor = 4;
  PopoutColour track = SkinRgb(0xFFFFFF, 0x21);
  float trackWidth = 2;
  std::optional<PopoutColour> arc;
  float arcWidth = 2;
  std::optional<PopoutColour> needle;
  PopoutColour cap = SkinRgb(0xC8CED4);
  std::optional<PopoutColour> text;
  PopoutFont valueFont = {9, 600};
  bool glass = true;
  float startAngle = 135, sweepAngle = 270;  // degrees, clockwise from three o'clock
};

struct PopoutChannel {
  PopoutColour accent, lit, unlit;
  std::optional<PopoutGaugeParts> gauge = std::nullopt;
};

constexpr PopoutChannel MakeChannel(std::uint32_t lit, std::uint32_t unlit) {
  return {SkinRgb(lit), SkinRgb(lit), SkinRgb(unlit)};
}

enum class SkinChannelKind : std::uint8_t { kCpu = 0, kMemory, kGpu, kThermal, kDisk, kNetwork, kPower, kAlert };
enum class SkinShapeKind : std::uint8_t { kRectangle = 0, kCircle, kEllipse, kCapsule, kPolygon, kPath, kMask };
enum class SkinMeterStyle : std::uint8_t { kBars = 0, kGauge, kRows, kGraph, kVertical };

inline constexpr std::size_t kSkinChannelCount = 8;

struct SkinStyle {
  SkinShapeKind shape = SkinShapeKind::kRectangle;
  int sides = 6;
  float rotation = 0;  // degrees
  std::vector<SkinPoint> points;

  SkinInsets frameInset;
  float cornerRadius = 12, borderWidth = 1, padding = 10, headerBottomPadding = 0, headerGap = 8, sectionSpacing = 8;
  float tileCornerRadius = 7, tileStrokeWidth = 1, badgeCornerRadius = 4;

  PopoutFill windowFill = SolidFill(SkinRgb(0x1E1E1E));
  PopoutFill headerFill = SolidFill(SkinRgb(0x1E1E1E));
  PopoutFill tileFill = SolidFill(SkinRgb(0x1F1F1F));
  std::optional<PopoutFill> tileGloss;
  PopoutColour windowStroke = SkinRgb(0x69696E), tileStroke = SkinRgb(0x434343), badgeStroke = SkinRgb(0x5B5B60);
  std::optional<PopoutColour> headerRule;
  PopoutGlow windowGlow, tileGlow, textGlow;

  bool titleShown = true;
  float titleTracking = 0;
  PopoutFont titleFont = {12, 600}, headingFont = {10, 600}, labelFont = {9, 600}, valueFont = {11, 600};
  PopoutFont rowFont = {11, 400}, rowValueFont = {11, 600}, auxLineFont = {9, 500};

  PopoutColour titleInk = SkinRgb(0xEBEBF0), primaryInk = SkinRgb(0xEBEBF0), secondaryInk = SkinRgb(0x9B9BA0);
  PopoutColour controlInk = SkinRgb(0xEBEBF0), badgeInk = SkinRgb(0xEBEBF0), gripInk = SkinRgb(0x9B9BA0, 0x80);
  std::optional<PopoutColour> ruleInk;

  std::vector<SkinChannelKind> quadrants = {SkinChannelKind::kCpu, SkinChannelKind::kMemory, SkinChannelKind::kGpu,
                                            SkinChannelKind::kThermal};
  SkinMeterStyle meterStyle = SkinMeterStyle::kBars;
  int columns = 1, split = 1;
  bool auxiliary = true, showsGrid = false, positionalPalette = false, flat = false;
  float graphHeight = 34;
  PopoutGaugeParts gauge;
  std::optional<PopoutColour> ground;
  SkinInsets meterInset;
  std::array<PopoutChannel, kSkinChannelCount> channels = {
      MakeChannel(0x30E167, 0x002D0C), MakeChannel(0xDC30FF, 0x2A0739), MakeChannel(0x2AB0FF, 0x001432),
      MakeChannel(0xFF9F0A, 0x361702), MakeChannel(0x30E167, 0x00280C), MakeChannel(0x2AB0FF, 0x040E2E),
      MakeChannel(0xFFD60A, 0x322800), MakeChannel(0xFF453A, 0x370805)};

  const PopoutChannel& Channel(SkinChannelKind kind) const { return channels[static_cast<std::size_t>(kind)]; }
};

}  // namespace zorv::host
