// The program's side of the startup journal, which is kept only when the command line asks for it.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "providers/windows/startup_journal.h"

namespace zorv::host {

// Starts this run's journal, and returns what the one that it replaces says of the previous run.
std::optional<providers::StartupJournalSummary> BeginStartupJournal(std::span<const std::wstring> arguments,
                                                                    const std::wstring& settings_path);

}  // namespace zorv::host
