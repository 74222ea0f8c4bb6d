/*
 * Collects the shapes of one paint as quads and segments, grouped into passes, for the thread and
 * device context that a Scope names. Drawing helpers find the recording through Of, which gives
 * null on another context or while recording is suppressed.
 */
#include "host/render/gpu_recording.h"

#include "host/render/rect.h"

namespace zorv::host {
namespace {

// For each thread, since workers fill surfaces of their own through the same helpers.
thread_local GpuRecording* active_recording = nullptr;
thread_local int suppressions = 0;

}  // namespace

GpuRecording::Scope::Scope(GpuRecording& recording, HDC dc, bool hdr) {
  recording.dc_ = dc;
  recording.hdr_ = hdr;
  active_recording = &recording;
}

GpuRecording::Scope::~Scope() {
  active_recording = nullptr;
  suppressions = 0;  // a painter that threw has not restored them
}

GpuRecording* GpuRecording::Of(HDC dc) {
  GpuRecording* recording = active_recording;
  return recording && recording->dc_ == dc && suppressions == 0 ? recording : nullptr;
}

void GpuRecording::Restart(std::span<const RECT> dirty) {
  if (std::exchange(spoiled_, false)) atlas_.Clear();  // it may be what ran out
  dirty_.assign(dirty.begin(), dirty.end());
  quads_.clear();
  segments_.clear();
  passes_.clear();
  covered_.Clear();
  BeginPass();
  for (const RECT& rect : dirty) quads_.push_back({.box = QuadBox(rect), .kind = QuadKind::kStill});
}

void GpuRecording::Add(GpuQuad quad, const RECT& box, std::span<const RECT> clip) {
  for (const RECT& area : clip) {
    const RECT part = RectIndex::Common(box, area);
    if (IsEmpty(part)) continue;
    // Only the box shrinks to the clip area; the shape's other values stay whole, so its pieces
    // fit together.
    quad.box = QuadBox(part);
    quads_.push_back(quad);
  }
}

// Shapes that overlap need different channels, or their segments would mix in the field. When
// every channel is taken at these bounds, a new pass starts with all of them free.
int GpuRecording::TakeFieldChannel(const RECT& bounds) {
  int channel = 0;
  while (channel < kFieldChannels && channels_[channel].Overlaps(bounds)) ++channel;
  if (channel == kFieldChannels) {
    BeginPass();
    channel = 0;
  }
  channels_[channel].Add(bounds);
  return channel;
}

void GpuRecording::BeginPass() {
  passes_.push_back({segments_.size(), quads_.size()});
  for (RectIndex& channel : channels_) channel.Clear();
}

std::array<float, 4> QuadBox(const RECT& rect) {
  return {static_cast<float>(rect.left), static_cast<float>(rect.top), static_cast<float>(rect.right),
          static_cast<float>(rect.bottom)};
}

bool IsHdrCanvas(HDC dc) {
  const GpuRecording* recording = GpuRecording::Of(dc);
  return recording && recording->IsHdr();
}

// A count, so that suppressions can nest; each needs its own restore.
void SuppressGpuRecording() { ++suppressions; }
void RestoreGpuRecording() { --suppressions; }

void NoteGdiDrawing(HDC dc, const RECT& rect) {
  GpuRecording* recording = GpuRecording::Of(dc);
  // Quads are drawn over the uploaded pixels, so GDI output on a covered area would end up beneath
  // them.
  if (recording && recording->Covered().Overlaps(rect)) recording->Spoil();
}

}  // namespace zorv::host
