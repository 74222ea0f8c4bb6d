// The process behind the desktop and the taskbar. Usable from any thread.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>

#include "core/model/process_snapshot.h"

namespace zorv::host {

// GetShellWindow gives null when no shell is running; pid then stays 0, which is reported as no
// process.
inline std::optional<std::uint32_t> ShellProcessId() {
  DWORD pid = 0;
  if (const HWND shell = GetShellWindow()) GetWindowThreadProcessId(shell, &pid);
  return pid != 0 ? std::optional<std::uint32_t>(pid) : std::nullopt;
}

// Matches by process id and returns the key stored in the list. The result is also empty when the
// list doesn't contain the shell, for instance because it was taken before the shell started.
inline std::optional<core::ProcessKey> ShellProcessKey(std::span<const core::ProcessSnapshot> processes) {
  const std::optional<std::uint32_t> pid = ShellProcessId();
  if (!pid) return std::nullopt;
  const auto shell = std::ranges::find(processes, *pid, [](const auto& process) { return process.key.pid; });
  return shell != processes.end() ? std::optional(shell->key) : std::nullopt;
}

}  // namespace zorv::host
