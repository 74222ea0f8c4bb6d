/*
 * Connects the finished components to one another, then runs the program from first sampling to
 * exit. The constructor registers commands and click handlers and applies the settings and launch
 * options that a component can't pick up by itself. Run then starts the harness, the sampling and
 * the window, in that order, and stays in the message loop until the program ends. The self-test
 * reaches the components only through the hooks made here, each of which forwards to a member.
 */
#include "host/app/windows_application.h"

#include <chrono>

#include "host/app/settings_notice.h"
#include "host/app/single_instance.h"
#include "host/render/translation.h"
#include "host/shell/screensaver_command.h"
#include "host/tools/new_task.h"
#include "host/update/about/about_dialog.h"
#include "providers/windows/platform_services_factory.h"

namespace zorv::host {
namespace {

constexpr std::chrono::seconds kShutdownLimit{2};

}  // namespace

// The initializer list supplies three members; the rest are built by their initializers in the
// header, in the order of declaration. So messages_ gets a window before any component registers
// with it, and the body below finds every component constructed.
WindowsApplication::WindowsApplication(std::vector<std::wstring> arguments,
                                       std::unique_ptr<providers::PlatformServices> platform,
                                       core::ShutdownWatchdog& watchdog)
    : arguments_(std::move(arguments)),
      platform_(std::move(platform)),
      messages_(CreateMainWindow(), [&watchdog] { watchdog.Arm(std::chrono::steady_clock::now() + kShutdownLimit); }) {
  AnswerLaterInstances(messages_);
  if (!self_test_.active) TellWhenSettingsCannotBeSaved(messages_, settings_);
  AddNewTaskCommand(messages_, menus_);
  AddScreensaverCommand(messages_, menus_);
  AddAboutCommand(messages_, menus_);
  history_.SetStartDeviceKind(launch_.startDevice);

  // The value in force is applied once here, and the watch applies it again on a change. The extra
  // refresh then saves waiting for the next regular sample.
  providers::SetWifiDetailsEnabled(settings_->WifiDetails());
  settings_.Watch(&AppSettings::WifiDetails, [this] {
    providers::SetWifiDetailsEnabled(settings_->WifiDetails());
    snapshots_.RequestRefreshNow();
  });

  strip_.OnClick(StatusItem::kIpAddress, [this] { performance_.OpenPrimaryAdapter(); });
  strip_.OnClick(StatusItem::kProviderHealth, [this] { system_info_.OpenProviderDiagnostics(); });
}

int WindowsApplication::Run(int show_command) {
  harness_.Start(MakeHarnessHooks());
  snapshots_.Start();
  // A start page from the command line takes precedence over the stored one, for this run.
  window_.Show(launch_.startPage.value_or(settings_->StartPage()), show_command, self_test_.windowSize);
  popout_.UpdatePopoutWindow();
  if (!self_test_.active) updates_.ScheduleAutomaticCheck();
  if (previous_run_ && !previous_run_->exitedCleanly) {
    strip_.ShowNotice(N_(L"The previous run did not exit cleanly. Export System Information has the details."));
  }
  const int exit_code = messages_.RunMessageLoop();
  settings_.SaveSettings();  // in case the last save failed
  return exit_code;
}

HarnessHooks WindowsApplication::MakeHarnessHooks() {
  HarnessHooks hooks;
  hooks.setUpPerformancePage = [this](const HarnessOptions& options) {
    GraphModes modes;
    // The cast carries the number over unchanged, so the option's values must agree with those of
    // CpuGraphMode. The same holds for the other casts in these hooks.
    if (options.cpuGraph) modes.cpu = static_cast<CpuGraphMode>(*options.cpuGraph);
    if (options.gpuGraph) modes.gpu = static_cast<GpuGraphMode>(*options.gpuGraph);
    // An option that was not given keeps the default of GraphModes.
    modes.showKernelTimes = options.showKernelTimes.value_or(modes.showKernelTimes);
    performance_.SetModes(modes);
    history_.SetHarnessDeviceKind(options.device);
  };
  hooks.simulateDevices = [this](int gpu_count, HealthOption health) {
    history_.SetSimulatedGpuCount(gpu_count);
    history_.SetProviderHealthSimulation(static_cast<ProviderHealthSimulation>(health));
  };
  hooks.popoutSkinExists = [this](std::string_view id) { return skins_.PopoutSkinExists(id); };
  hooks.popoutWindow = [this] { return popout_.Window(); };
  hooks.startRecording = [this](RecordOption target, bool with_timestamp) {
    video_.StartRecording({static_cast<RecordingView>(target), with_timestamp}, VideoRecorder::Report::kSilently);
  };
  hooks.stopRecording = [this] { video_.StopRecording(); };
  hooks.recordingProgress = [this] {
    // The phase keeps its default unless the recorder is recording or finishing.
    RecordingProgress progress{.file = video_.LastRecordingPath(), .succeeded = video_.LastRecordingSucceeded()};
    if (video_.CurrentPhase() == VideoRecorder::Phase::kRecording)
      progress.phase = RecordingProgress::Phase::kRecording;
    if (video_.CurrentPhase() == VideoRecorder::Phase::kFinishing)
      progress.phase = RecordingProgress::Phase::kFinishing;
    return progress;
  };
  hooks.scanDiskSpace = [this](const std::wstring& folder) { disk_space_.RunDiskSpaceScanInline(folder); };
  hooks.readDiskLamp = [this](const std::wstring& volume) -> std::optional<DiskLampReading> {
    const DiskLight* const lamp = disk_lights_.MonitorLampOfVolume(volume);
    if (!lamp) return std::nullopt;
    // No lamp gives nullopt, while a lamp that has no previous sample yet gives an empty reading,
    // so the caller can tell the two apart.
    return lamp->previous ? DiskLampReading{lamp->previous->counters.bytesWritten, lamp->writeRate} : DiskLampReading{};
  };
  hooks.graphHistorySampleCount = [this] { return history_.Graphs().GraphHistorySampleCount(); };
  hooks.attributableProcesses = [this] { return history_.AttributableProcesses(); };
  return hooks;
}

}  // namespace zorv::host
