// The menu item and the F12 key that start the screensaver, a program of its own beside this one.
#pragma once

#include "host/shell/menu_bar.h"
#include "host/shell/message_router.h"

namespace zorv::host {

void AddScreensaverCommand(MessageRouter& messages, MenuBar& menus);

}  // namespace zorv::host
