// Tells the user once a run that the settings file stands in the way of saving, so that no change is lost
// unawares. User-interface thread only.
#pragma once

#include "host/settings/settings_store.h"
#include "host/shell/message_router.h"

namespace zorv::host {

// The notice waits for the message loop, rather than interrupting the change that could not be saved. One that the
// program meets while it closes is told at its next start.
void TellWhenSettingsCannotBeSaved(MessageRouter& messages, SettingsStore& settings);

}  // namespace zorv::host
