// Windows Explorer in its role as the desktop and the taskbar: what a restart does to it. Usable from any thread.
#pragma once

#include <chrono>
#include <optional>
#include <stop_token>
#include <vector>

#include "core/model/process_key.h"

namespace zorv::host {

class IDesktopShell {
 public:
  virtual ~IDesktopShell() = default;

  // The process behind the shell window.
  virtual std::optional<core::ProcessKey> ReadShellIdentity() = 0;
  // Those of this session only. Gives the ones that were ended, after a bounded wait for them to go.
  virtual std::vector<core::ProcessKey> EndSessionExplorers(const std::stop_token& stop) = 0;
  virtual bool StartExplorer() = 0;
  virtual void Pause(std::chrono::milliseconds time) = 0;
};

IDesktopShell& WindowsDesktopShell();

}  // namespace zorv::host
