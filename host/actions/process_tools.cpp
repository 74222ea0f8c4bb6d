#include "host/actions/process_tools.h"

#include <dwmapi.h>

#include <limits>

#include "host/render/translation.h"

namespace zorv::host {
namespace {

constexpr DWORD kMaskBits = std::numeric_limits<DWORD_PTR>::digits;

UserMessage Notice(const wchar_t* english) { return {english, MB_ICONINFORMATION}; }

std::optional<AffinityMasks> ReadMasks(HANDLE process) {
  AffinityMasks masks;
  if (!GetProcessAffinityMask(process, &masks.process, &masks.system)) return std::nullopt;
  return masks;
}

// Nothing for a processor that the machine lacks.
std::optional<DWORD_PTR> ChangedMask(const AffinityMasks& masks, std::optional<int> processor) {
  if (!processor) return masks.system;
  const DWORD_PTR bit = DWORD_PTR{1} << *processor;
  return masks.system & bit ? std::optional(masks.process ^ bit) : std::nullopt;
}

bool ToggleVirtualization(HANDLE process) {
  platform::OwnedHandle token;
  DWORD enabled = 0, size = 0;
  if (!OpenProcessToken(process, TOKEN_QUERY | TOKEN_ADJUST_DEFAULT, token.Put()) ||
      !GetTokenInformation(token.Get(), TokenVirtualizationEnabled, &enabled, sizeof(enabled), &size)) {
    return false;
  }
  enabled = !enabled;
  return SetTokenInformation(token.Get(), TokenVirtualizationEnabled, &enabled, sizeof(enabled)) != FALSE;
}

bool IsMainWindowOf(HWND window, DWORD pid) {
  DWORD owner_pid = 0, cloaked = 0;
  GetWindowThreadProcessId(window, &owner_pid);
  if (owner_pid != pid || !IsWindowVisible(window) || GetWindow(window, GW_OWNER)) return false;
  return FAILED(DwmGetWindowAttribute(window, DWMWA_CLOAKED, &cloaked, sizeof(cloaked))) || cloaked == 0;
}

HWND FindMainWindow(DWORD pid) {
  struct Search {
    DWORD pid;
    HWND found = nullptr;
  } search{pid};
  const WNDENUMPROC visit = [](HWND window, LPARAM context) -> BOOL {
    auto& state = *reinterpret_cast<Search*>(context);
    if (IsMainWindowOf(window, state.pid)) state.found = window;
    return state.found == nullptr;
  };
  EnumWindows(visit, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// A window that waits for one of its dialogs cannot take the focus itself.
HWND WindowToActivate(HWND window) {
  if (const HWND popup = GetWindow(window, GW_ENABLEDPOPUP); popup && popup != window && IsWindowVisible(popup)) {
    return popup;
  }
  const HWND last_active = GetLastActivePopup(window);
  return last_active && IsWindowVisible(last_active) && IsWindowEnabled(last_active) ? last_active : window;
}

}  // namespace

UserMessage ProcessGoneMessage() { return Notice(N_(L"That process has exited or its process ID was reused.")); }

UserMessage DescribeOpenFailure(const platform::VerifiedProcess& process) {
  return process.error == ERROR_ACCESS_DENIED ? UserMessage{N_(L"Access was denied by Windows.")}
                                              : ProcessGoneMessage();
}

DWORD ReadPriorityClass(const core::ProcessKey& key) {
  const platform::VerifiedProcess process = platform::OpenVerifiedProcess(key);
  return process ? GetPriorityClass(process.handle.Get()) : 0;
}

bool IsSingleAffinityGroup() {
  const DWORD processors = GetActiveProcessorCount(0);
  return GetActiveProcessorGroupCount() == 1 && processors >= 1 && processors <= kMaskBits;
}

std::optional<AffinityMasks> ReadAffinity(const core::ProcessKey& key) {
  const platform::VerifiedProcess process = platform::OpenVerifiedProcess(key);
  const auto masks = process ? ReadMasks(process.handle.Get()) : std::nullopt;
  return masks && masks->process != 0 && masks->system != 0 ? masks : std::nullopt;
}

std::optional<UserMessage> ChangeAffinity(const core::ProcessKey& key, std::optional<int> processor,
                                          const std::function<bool()>& is_single_group) {
  if (!is_single_group()) {
    return Notice(
        N_(L"This processor-group topology cannot be represented by one affinity mask. No partial processor "
           L"selection was applied."));
  }
  const auto process = platform::OpenVerifiedProcess(key, PROCESS_SET_INFORMATION | PROCESS_QUERY_INFORMATION);
  if (!process) return DescribeOpenFailure(process);

  const UserMessage failure{N_(L"Windows could not change the processor affinity.")};
  const std::optional<AffinityMasks> masks = ReadMasks(process.handle.Get());
  const std::optional<DWORD_PTR> mask = masks ? ChangedMask(*masks, processor) : std::nullopt;
  if (!mask) return failure;
  if (*mask == 0) return Notice(N_(L"At least one processor must remain selected."));
  if (!is_single_group()) {
    return Notice(N_(L"The processor-group topology changed. No partial processor selection was applied."));
  }
  if (!SetProcessAffinityMask(process.handle.Get(), *mask)) return failure;
  return std::nullopt;
}

std::optional<UserMessage> ToggleUacVirtualization(const core::ProcessKey& key) {
  const platform::VerifiedProcess process = platform::OpenVerifiedProcess(key);
  if (process && ToggleVirtualization(process.handle.Get())) return std::nullopt;
  return UserMessage{N_(L"Windows could not change UAC virtualization.")};
}

std::optional<FrontWindow> FindProcessFrontWindow(const core::ProcessKey& key) {
  // The handle keeps the id from being reused during the search.
  const platform::VerifiedProcess process = platform::OpenVerifiedProcess(key);
  const HWND window = process ? FindMainWindow(key.pid) : nullptr;
  if (!window) return std::nullopt;
  return FrontWindow{IsIconic(window) ? window : nullptr, WindowToActivate(window)};
}

void BringProcessToFront(const core::ProcessKey& key) {
  const std::optional<FrontWindow> front = FindProcessFrontWindow(key);
  if (!front) return;
  if (front->restore) ShowWindowAsync(front->restore, SW_RESTORE);
  SetForegroundWindow(front->activate);
}

}  // namespace zorv::host
