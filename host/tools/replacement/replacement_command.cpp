#include "host/tools/replacement/replacement_command.h"

#include <algorithm>

#include "host/render/text.h"
#include "host/tools/replacement/replacement_entry.h"
#include "platform/registry.h"

namespace zorv::host {
namespace {

ReplacementExitCode ExitCodeOf(LSTATUS status) {
  switch (status) {
    case ERROR_SUCCESS:
      return kReplacementDone;
    case ERROR_ALREADY_EXISTS:
      return kReplacementForeign;
    case ERROR_BAD_PATHNAME:
      return kReplacementOutsideProgramFiles;
    default:
      return kReplacementFailed;
  }
}

}  // namespace

std::optional<int> HandleReplacementCommandLine(std::span<const std::wstring> arguments) {
  constexpr const wchar_t* kOptions[] = {kEnableReplacementOption, kDisableReplacementOption,
                                         kUninstallReplacementOption};
  const auto option = std::find_first_of(arguments.begin(), arguments.end(), std::begin(kOptions), std::end(kOptions));
  if (option == arguments.end()) return std::nullopt;
  const ProgramCopy copy = ThisProgramCopy();
  if (copy.path.empty()) return kReplacementFailed;
  return ExitCodeOf(*option == kEnableReplacementOption
                        ? EnableTaskManagerReplacement(copy)
                        : DisableTaskManagerReplacement(copy, *option == kUninstallReplacementOption));
}

// Windows appends the replaced program's own command line to the "Debugger".
bool IsLaunchedAsTaskManager(std::span<const std::wstring> arguments) {
  if (arguments.empty()) return false;
  const std::wstring& replaced = arguments.front();
  return ToLowerText(replaced.substr(replaced.find_last_of(L"\\/:") + 1)) == L"taskmgr.exe";
}

bool IsTaskManagerDisabledByPolicy() {
  const auto disables = [](HKEY root) {
    const auto key = platform::RegistryKey::Open(root, LR"(Software\Microsoft\Windows\CurrentVersion\Policies\System)");
    return key.ReadDword(L"DisableTaskMgr").value_or(0) != 0;
  };
  return disables(HKEY_CURRENT_USER) || disables(HKEY_LOCAL_MACHINE);
}

}  // namespace zorv::host
