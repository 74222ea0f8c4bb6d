// The main window's own messages. Workers post them; none carries a pointer.
#pragma once

#include <windows.h>

namespace zorv::host {

enum AppMessage : UINT {
  WM_APP_SNAPSHOT_READY = WM_APP + 1,
  WM_APP_ACTION_RESULT = WM_APP + 2,
  WM_APP_ACTIVATE_INSTANCE = WM_APP + 3,
  WM_APP_TRAY_ICON = WM_APP + 4,
  WM_APP_BENCHMARK_PROGRESS = WM_APP + 5,
  WM_APP_DISK_SCAN_PROGRESS = WM_APP + 6,
  WM_APP_DISK_SCAN_FINISHED = WM_APP + 7,
  WM_APP_SERVICE_DETAILS_READY = WM_APP + 8,
  WM_APP_RENDERER_READY = WM_APP + 9,
  WM_APP_EDIT_HISTORY_NOTE = WM_APP + 10,
  WM_APP_RECORDING_TRAY_ICON = WM_APP + 11,
  WM_APP_SESSION_DETAILS_READY = WM_APP + 12,
  WM_APP_INTERLUDE_MEDIA = WM_APP + 13,
  WM_APP_CONNECTIONS_READY = WM_APP + 14,
  WM_APP_BENCHMARK_FINISHED = WM_APP + 15,
  WM_APP_RECORDING_FINISHED = WM_APP + 16,
  WM_APP_UPDATE_CHECK_DONE = WM_APP + 17,
  WM_APP_OPEN_RESOURCES_READY = WM_APP + 19,
  WM_APP_DRIVERS_READY = WM_APP + 20,
  WM_APP_DISK_LIGHTS_SAMPLE = WM_APP + 21,
  WM_APP_EXPLORER_RESTART_FAILED = WM_APP + 22,
  WM_APP_PROCESS_ICONS_READY = WM_APP + 23,
  WM_APP_SETTINGS_CHANGED = WM_APP + 24,
  WM_APP_MENU_CLOSED = WM_APP + 25,
  WM_APP_UPDATER_STARTED = WM_APP + 26,
  WM_APP_SETTINGS_UNSAVED = WM_APP + 27,  // wParam: the SaveRefusal; lParam 1: met when last closed
  WM_APP_FRAME_TICK = WM_APP + 28,        // sent, not posted: the message router's, while a press is handled
  WM_APP_CLOAKING_CHANGED = WM_APP + 29,  // sent by the message router; wParam: TRUE when the window was cloaked
};

}  // namespace zorv::host
