// The About box, and its item in the Help menu. User-interface thread only.
#pragma once

#include <windows.h>

#include "host/shell/menu_bar.h"
#include "host/shell/message_router.h"

namespace zorv::host {

void AddAboutCommand(MessageRouter& messages, MenuBar& menus);
void ShowAboutDialog(HWND owner);

}  // namespace zorv::host
