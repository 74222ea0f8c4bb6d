// Paces all motion. Nothing that moves invalidates its window directly: it asks for a frame, and gets one at the
// visual frame rate, while its window is showing and painting is keeping up. User-interface thread only.
#pragma once

#include <windows.h>

#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "host/settings/settings_store.h"
#include "host/shell/message_router.h"

namespace zorv::host {

// Adds a rectangle to a bounded list without repeats.
void AddDirtyRect(std::vector<RECT>& rects, const RECT& rect);
// Unites rectangles wherever that repaints little that did not need it.
std::vector<RECT> MergeDirtyRects(std::vector<RECT> rects);

class Animator {
 public:
  Animator(MessageRouter& messages, SettingsStore& settings);

  // In milliseconds; 0 while motion is turned off.
  UINT FramePeriod() const;

  // Repaints these parts of the window in the next frame. Without a graphics device to compose them, they wait for
  // the next ordinary paint: sixty frames a second with GDI would make the monitor the load that it shows.
  void RequestFrame(HWND window, std::span<const RECT> rects);
  // Where a graphics device composes the frames, repaints what has asked for one now, with the graphs that move: one
  // paint in place of two that would follow each other closely.
  void JoinFrame();
  void SetGpuPathReady(bool ready);

  // Windows that animate report how long each paint took, and timers that drive motion skip their tick until as much
  // time has passed again. So motion never takes more than half of the thread.
  void NotePaint(std::int64_t started_ns);
  bool IsReadyForFrame() const;

 private:
  void DropHiddenWindows();
  void ArmAnimationTimer();
  void RepaintRequested();

  MessageRouter& messages_;
  const SettingsStore& settings_;
  std::map<HWND, std::vector<RECT>> requested_;
  std::int64_t rest_until_ns_ = 0;
  bool gpu_path_ready_ = false;
};

}  // namespace zorv::host
