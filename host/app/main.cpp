// zorv.exe starts here: with one job to do and no window, or as the system monitor.
#include <windows.h>

#include <shobjidl.h>

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "host/app/launch_options.h"
#include "host/app/run_application.h"
#include "host/app/single_instance.h"
#include "host/harness/harness_options.h"
#include "host/render/controls.h"
#include "host/render/translation.h"
#include "host/settings/settings_store.h"
#include "host/tools/replacement/replacement_command.h"
#include "host/update/update_installer.h"
#include "platform/atomic_files.h"
#include "platform/environment.h"
#include "platform/late_bound.h"
#include "platform/paths.h"
#include "platform/privilege.h"
#include "providers/windows/hardware/processor/amd_ryzen_master_telemetry.h"
#include "providers/windows/inventory/app_history.h"
#include "providers/windows/platform_services_factory.h"

namespace zorv::host {
namespace {

// Exits with 0 whatever the diagnosis says, as long as it could be written.
int WriteSrumSchemaDump() {
  const std::wstring folder = platform::TemporaryFolder();
  if (folder.empty()) return 1;
  return platform::WriteFileReplacing(platform::JoinPath(folder, L"zorv-srum-schema.txt"), providers::DumpSrumSchema())
             ? 0
             : 1;
}

void PrepareProcess() {
  // The monitor must still answer when everything else keeps the processors busy.
  SetPriorityClass(GetCurrentProcess(), ABOVE_NORMAL_PRIORITY_CLASS);
  // Held only by an elevated run, which it lets see and end the processes of other users.
  platform::EnablePrivilege(SE_DEBUG_NAME);
  SetCurrentProcessExplicitAppUserModelID(L"com.zorv.taskmanager");
}

SingleInstance::Arrival ArrivalOf(std::span<const std::wstring> arguments) {
  if (ParseHarnessArguments(arguments).active) return SingleInstance::Arrival::kIndependent;
  return ParseLaunchOptions(arguments).relaunchElevated ? SingleInstance::Arrival::kReplace
                                                        : SingleInstance::Arrival::kHandOver;
}

void ShowPolicyRefusal() {
  SetUiLanguage(SettingsStore(SettingsFilePath())->applicationLanguage);
  LocalizedMessageBox(nullptr, N_(L"Ruru Zezidov has been disabled by your administrator."), N_(L"Ruru Zezidov"),
                      MB_ICONINFORMATION);
}

int Main(int show_command) {
  std::vector<std::wstring> arguments = platform::SplitCommandLine(GetCommandLineW());
  if (!arguments.empty()) arguments.erase(arguments.begin());
  if (!IsOneJobRun(arguments)) providers::InitializeRyzenMasterSdkAtStartup();
  platform::RestrictLibrarySearch();
  // First, so that nothing in the updater's own arguments can turn it into another job.
  if (const std::optional<int> exit_code = HandleInstallUpdateCommandLine(arguments)) return *exit_code;
  if (std::ranges::count(arguments, L"--dump-srum-schema") > 0) return WriteSrumSchemaDump();
  if (const std::optional<int> exit_code = HandleReplacementCommandLine(arguments)) return *exit_code;

  if (IsLaunchedAsTaskManager(arguments) && IsTaskManagerDisabledByPolicy()) {
    ShowPolicyRefusal();
    return 0;
  }
  PrepareProcess();
  const SingleInstance instance(ArrivalOf(arguments));
  if (instance.HandedOver()) return 0;
  return RunApplication(std::move(arguments), providers::CreatePlatformServices(), show_command);
}

}  // namespace
}  // namespace zorv::host

int WINAPI wWinMain(HINSTANCE, HINSTANCE, wchar_t*, int show_command) { return zorv::host::Main(show_command); }
