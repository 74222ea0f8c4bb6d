#include "host/tools/desktop_shell.h"

#include <windows.h>

#include <tlhelp32.h>

#include <string>
#include <string_view>

#include "host/render/text.h"
#include "host/shell/shell_process.h"
#include "platform/environment.h"
#include "platform/paths.h"
#include "platform/process_identity.h"

namespace zorv::host {
namespace {

using platform::OwnedHandle;

constexpr wchar_t kExplorer[] = L"explorer.exe";
constexpr ULONGLONG kExitLimitMs = 5'000;
constexpr DWORD kExitSliceMs = 100;

std::optional<DWORD> SessionOf(DWORD pid) {
  DWORD session = 0;
  return ProcessIdToSessionId(pid, &session) ? std::optional(session) : std::nullopt;
}

std::vector<DWORD> ListExplorerIds() {
  std::vector<DWORD> ids;
  const OwnedHandle list(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  PROCESSENTRY32W entry{.dwSize = sizeof(entry)};
  for (BOOL more = list && Process32FirstW(list.Get(), &entry); more; more = Process32NextW(list.Get(), &entry)) {
    if (ToLowerText(entry.szExeFile) == kExplorer) ids.push_back(entry.th32ProcessID);
  }
  return ids;
}

bool RunsExplorer(HANDLE process) {
  std::wstring path(platform::kMaxGuardedPathLength, L'\0');
  auto length = static_cast<DWORD>(path.size());
  if (!QueryFullProcessImageNameW(process, 0, path.data(), &length)) return false;
  path.resize(length);
  return ToLowerText(path.substr(path.rfind(L'\\') + 1)) == kExplorer;
}

void WaitForExits(const std::vector<OwnedHandle>& processes, const std::stop_token& stop) {
  const ULONGLONG deadline = GetTickCount64() + kExitLimitMs;
  for (const OwnedHandle& process : processes) {
    while (!stop.stop_requested() && GetTickCount64() < deadline) {
      if (WaitForSingleObject(process.Get(), kExitSliceMs) != WAIT_TIMEOUT) break;
    }
  }
}

class DesktopShell final : public IDesktopShell {
 public:
  std::optional<core::ProcessKey> ReadShellIdentity() override {
    const HWND window = GetShellWindow();
    const std::optional<std::uint32_t> pid = ShellProcessId();
    const std::optional<core::ProcessKey> key = pid ? platform::ReadProcessIdentity(*pid) : std::nullopt;
    return GetShellWindow() == window ? key : std::nullopt;
  }

  std::vector<core::ProcessKey> EndSessionExplorers(const std::stop_token& stop) override {
    const DWORD session = SessionOf(GetCurrentProcessId()).value_or(0);
    std::vector<core::ProcessKey> ended;
    std::vector<OwnedHandle> processes;
    for (const DWORD pid : ListExplorerIds()) {
      OwnedHandle process(OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
      // The id may have been reused since the list was made; it cannot be while the handle is held.
      if (!process || SessionOf(pid) != session || !RunsExplorer(process.Get())) continue;
      const std::optional<std::uint64_t> started = platform::ReadProcessStartTime(process.Get());
      if (!started || !TerminateProcess(process.Get(), 0)) continue;
      ended.push_back({static_cast<std::uint32_t>(pid), *started});
      processes.push_back(std::move(process));
    }
    WaitForExits(processes, stop);
    return ended;
  }

  bool StartExplorer() override {
    const std::wstring folder = platform::WindowsFolder();
    if (folder.empty()) return false;
    const std::wstring path = platform::JoinPath(folder, kExplorer);
    std::wstring command_line = path;
    STARTUPINFOW startup{.cb = sizeof(startup)};
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(path.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &started)) {
      return false;
    }
    const OwnedHandle process(started.hProcess), thread(started.hThread);
    return true;
  }

  void Pause(std::chrono::milliseconds time) override { Sleep(static_cast<DWORD>(time.count())); }
};

}  // namespace

IDesktopShell& WindowsDesktopShell() {
  static DesktopShell shell;
  return shell;
}

}  // namespace zorv::host
