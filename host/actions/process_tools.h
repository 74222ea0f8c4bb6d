// The quick things that can be done to one process. Each goes through a handle that was checked against the key, so
// a process that has taken over the id is never touched. Those that can fail give what to tell the user.
// Usable from any thread.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>

#include "core/model/process_key.h"
#include "host/actions/user_messages.h"
#include "platform/process_identity.h"

namespace zorv::host {

UserMessage DescribeOpenFailure(const platform::VerifiedProcess& process);
UserMessage ProcessGoneMessage();

// 0 when it cannot be read.
DWORD ReadPriorityClass(const core::ProcessKey& key);

struct AffinityMasks {
  DWORD_PTR process = 0;
  DWORD_PTR system = 0;
};

// Whether one mask can name all the machine's processors.
bool IsSingleAffinityGroup();
std::optional<AffinityMasks> ReadAffinity(const core::ProcessKey& key);
// Turns one processor on or off; without one, turns them all on.
std::optional<UserMessage> ChangeAffinity(const core::ProcessKey& key, std::optional<int> processor,
                                          const std::function<bool()>& is_single_group = IsSingleAffinityGroup);

std::optional<UserMessage> ToggleUacVirtualization(const core::ProcessKey& key);

struct FrontWindow {
  HWND restore = nullptr;  // only when it is minimised
  HWND activate = nullptr;
};

std::optional<FrontWindow> FindProcessFrontWindow(const core::ProcessKey& key);
void BringProcessToFront(const core::ProcessKey& key);

}  // namespace zorv::host
