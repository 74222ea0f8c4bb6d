// The main window's timers. Only the user-interface thread sets them.
#pragma once

#include <windows.h>

namespace zorv::host {

// Gives each timer an id of its own, since setting a timer with an id already in use on the same
// window replaces the running one; a new entry therefore needs an unused value.
enum TimerId : UINT_PTR {
  IDT_HARNESS_STEP = 1,
  IDT_SMOOTH_GRAPHS = 2,
  IDT_PAGE_ANIMATION = 3,
  IDT_DEFERRED_REPAINT = 4,
  IDT_DISK_LIGHTS_SAMPLE = 5,
  IDT_REFRESH_HELD = 6,
  IDT_RUN_ALL_BENCHMARKS = 7,
  IDT_DISK_LIGHTS_EXPIRE = 8,
  IDT_RECORDING_COUNTDOWN = 9,
  IDT_RECORDING_FRAME = 10,
  IDT_RECORDING_BLINK = 11,
  IDT_SETTINGS_INTERLUDE = 12,
  IDT_DISK_LIGHTS_DEVICES = 13,
  IDT_BACKGROUND_POLL = 14,
  IDT_RENDERER_RETRY = 15,
  IDT_REPLAY = 16,
  IDT_SUMMARY_HOVER_FADE = 17,
  IDT_UPDATE_CHECK = 18,
};

}  // namespace zorv::host
