// The Process Inspector's controls, where they go, and how large its window is. User-interface thread only.
#pragma once

#include <windows.h>

#include "host/render/dialog.h"
#include "host/settings/settings_store.h"

namespace zorv::host {

enum InspectorControlId {
  IDC_INSPECTOR_REFRESH = 2001,
  IDC_INSPECTOR_FILTER = 2002,
  IDC_INSPECTOR_COPY = 2003,
  IDC_INSPECTOR_PROPERTIES = 2004,
  IDC_INSPECTOR_ENVIRONMENT = 2005,
  IDC_INSPECTOR_NAME,
  IDC_INSPECTOR_HEADER,
  IDC_INSPECTOR_COMMAND_LINE_LABEL,
  IDC_INSPECTOR_COMMAND_LINE,
  IDC_INSPECTOR_ENVIRONMENT_LABEL,
  IDC_INSPECTOR_SUMMARY,
};

// With the size that was saved last.
DialogOptions InspectorDialogOptions(const AppSettings& settings, int dpi);
void SaveProcessInspectorSize(SettingsStore& settings, HWND window);

void LayoutProcessInspector(const Dialog& dialog, const RECT& client, int dpi);
RECT InspectorIconRect(int dpi);

}  // namespace zorv::host
