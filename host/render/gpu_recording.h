// The shapes of one frame that the drawing helpers leave to the graphics device, which lays them over the back buffer
// in their order. Whatever is drawn over a recorded shape must be recorded too, or it would end up beneath it:
// PixelCanvas and the helpers of gdi.h see to that. User-interface thread only.
#pragma once

#include <windows.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "host/render/rect_index.h"
#include "host/render/sprite_atlas.h"

namespace zorv::host {

// What a quad shows, and what its `place`, `size` and `colors` then mean. gpu_shaders.h goes by these numbers.
enum class QuadKind : std::uint8_t {
  kStill = 0,  // the back buffer, which only puts out the light of earlier frames
  kFill = 1,
  kSprite = 2,  // place: from a pixel to its texel in the atlas
  kLine = 3,    // place: both ends; size: half the width, and the radius at which it circles them
  kMarker = 4,  // place: the middle of the upright side; size: its length from there, and how much it is grown
  kBall =
      5,  // place: centre, and the highlight's offset; size: radius, and half the outline; highlight, shade, outline
  kStroke =
      6,  // place: 1 for its channel of the field; size: bottom, height, and the middle colour's level; from below
};

// As the vertex shader reads it.
struct GpuQuad {
  std::array<float, 4> box{};
  std::array<float, 4> place{};
  std::array<float, 4> size{};
  std::array<COLORREF, 3> colors{};
  QuadKind kind = QuadKind::kFill;
  std::uint8_t opacity = 255;
  std::uint8_t light = 0;  // how far it outshines white on an HDR display
  std::uint8_t unused = 0;
};
static_assert(sizeof(GpuQuad) == 64);

constexpr std::uint8_t ShareToByte(float share) {
  return static_cast<std::uint8_t>(std::clamp(share, 0.0f, 1.0f) * 255 + 0.5f);
}

class GpuRecording {
 public:
  // The segments of strokes first leave their coverage in a field, where the densest counts, so that joints are not
  // blended twice. Strokes that overlap take different channels of it, and when those run out a new pass begins.
  static constexpr int kFieldChannels = 4;
  struct Pass {
    std::size_t firstSegment = 0, firstQuad = 0;
  };

  // Takes shapes that are drawn on `dc` for as long as it lives.
  class Scope {
   public:
    Scope(GpuRecording& recording, HDC dc, bool hdr);
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    ~Scope();
  };

  // Null for a context that is painted with GDI alone.
  static GpuRecording* Of(HDC dc);

  // Begins a frame in which these parts of the back buffer are painted anew.
  void Restart(std::span<const RECT> dirty);

  void Cover(const RECT& rect) { covered_.Add(rect); }
  const RectIndex& Covered() const { return covered_; }
  // For what lies over a recorded shape and cannot be recorded: the frame must be painted again, with GDI alone.
  void Spoil() { spoiled_ = true; }
  bool IsSpoiled() const { return spoiled_; }
  bool IsHdr() const { return hdr_; }

  void Add(GpuQuad quad, const RECT& box, std::span<const RECT> clip);
  int TakeFieldChannel(const RECT& bounds);
  // place: both ends; size: the stroke's profile; the first colour's bytes: its channel. Its box is the clip.
  void AddSegment(const GpuQuad& segment) { segments_.push_back(segment); }

  std::span<const RECT> Dirty() const { return dirty_; }
  std::span<const GpuQuad> Quads() const { return quads_; }
  std::span<const GpuQuad> Segments() const { return segments_; }
  std::span<const Pass> Passes() const { return passes_; }
  SpriteAtlas& Atlas() { return atlas_; }

 private:
  void BeginPass();

  HDC dc_ = nullptr;
  bool hdr_ = false;
  bool spoiled_ = false;
  std::vector<RECT> dirty_;
  std::vector<GpuQuad> quads_, segments_;
  std::vector<Pass> passes_;
  RectIndex covered_;
  std::array<RectIndex, kFieldChannels> channels_;
  SpriteAtlas atlas_;
};

std::array<float, 4> QuadBox(const RECT& rect);

// Whether the context belongs to a frame that is composed in HDR.
bool IsHdrCanvas(HDC dc);

// Between these two the helpers draw with GDI alone. They nest.
void SuppressGpuRecording();
void RestoreGpuRecording();

// Call before drawing on a page with plain GDI, unless no shape can lie there.
void NoteGdiDrawing(HDC dc, const RECT& rect);

}  // namespace zorv::host
