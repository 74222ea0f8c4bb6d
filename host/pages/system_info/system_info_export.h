// The whole tree as a text file, for the user to send to whoever helps them. User-interface thread only.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "core/model/system_snapshot.h"
#include "providers/windows/startup_journal.h"

namespace zorv::host {

using PreviousRun = std::optional<providers::StartupJournalSummary>;

std::wstring BuildSystemInfoReport(const core::SystemSnapshot& snapshot, const PreviousRun& previous_run);
void ExportSystemInformation(HWND owner, const core::SharedSnapshot& snapshot, const PreviousRun& previous_run);

}  // namespace zorv::host
